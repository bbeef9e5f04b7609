// Interrupt controller of earlier boards: Linux owns the interrupts here.
#pragma once

#include "types.h"

// Declares the interrupt controller's calls for clearing, masking, FIQ or IRQ routing and handler
// set-up.
void DD_ISR_vInit(void);
void DD_ISR_vClearAllpendingInterrupts(void);
void DD_ISR_vClearPendingEINTs(U32 u32Mask);
void DD_ISR_vEnableInterrupt(U32 u32Mask);
void DD_ISR_vEnableSubInterrupt(U32 u32Mask);
void DD_ISR_vEnableExtInterrupt(U32 u32Mask);
void DD_ISR_vDisableInterrupt(U32 u32Mask);
void DD_ISR_vDisableSubInterrupt(U32 u32Mask);
void DD_ISR_vDisableExtInterrupt(U32 u32Mask);
void DD_ISR_vMakeFIQ(U32 u32Mask);
void DD_ISR_vMakeIRQ(U32 u32Mask);
// Takes one interrupt's number, not a mask as the enable calls do. The handler gets no argument,
// so it is not told which number fired.
void DD_ISR_vSetInterruptVector(U32 u32Number, void (*pfnHandler)(void));
void DD_ISR_vSetSubInterruptVector(U32 u32Number, void (*pfnHandler)(void));
void DD_ISR_vSetExtInterruptVector(U32 u32Number, void (*pfnHandler)(void));
void DD_ISR_vFIQMasterEnable(void);
void DD_ISR_vFIQMasterDisable(void);
