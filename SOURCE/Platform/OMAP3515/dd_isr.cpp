// Interrupt controller of earlier boards: every function returns at once.
#include "Platform/dd_isr.h"

// Satisfies the interrupt-controller interface with empty bodies: no argument is looked at and no
// state is kept, so a vector handed in here is dropped, and the calls may come in any order
// without effect.
void DD_ISR_vInit(void) {}
void DD_ISR_vClearAllpendingInterrupts(void) {}
void DD_ISR_vClearPendingEINTs(U32) {}
void DD_ISR_vEnableInterrupt(U32) {}
void DD_ISR_vEnableSubInterrupt(U32) {}
void DD_ISR_vEnableExtInterrupt(U32) {}
void DD_ISR_vDisableInterrupt(U32) {}
void DD_ISR_vDisableSubInterrupt(U32) {}
void DD_ISR_vDisableExtInterrupt(U32) {}
void DD_ISR_vMakeFIQ(U32) {}
void DD_ISR_vMakeIRQ(U32) {}
void DD_ISR_vSetInterruptVector(U32, void (*)(void)) {}
void DD_ISR_vSetSubInterruptVector(U32, void (*)(void)) {}
void DD_ISR_vSetExtInterruptVector(U32, void (*)(void)) {}
void DD_ISR_vFIQMasterEnable(void) {}
void DD_ISR_vFIQMasterDisable(void) {}
