// Analogue converter of earlier boards: the readings come from the sonar transceiver here.
#pragma once

#include "types.h"

void DD_ADC_vStartConversion(U8 u8Channel);
U16 DD_ADC_u16Read(void);
void DD_ADC_vPrepareForDMA(void);
void DD_ADC_vWaitForConversionReady(void);
