// Analogue converter of earlier boards: every function returns at once.
#include "Platform/dd_adc.h"

void DD_ADC_vStartConversion(U8) {}
U16 DD_ADC_u16Read(void) { return 0; }
void DD_ADC_vPrepareForDMA(void) {}
void DD_ADC_vWaitForConversionReady(void) {}
