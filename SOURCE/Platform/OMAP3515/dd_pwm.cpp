// Pulse-width modulators of earlier boards: every function returns at once.
#include "Platform/dd_pwm.h"

void DD_PWM_vInitPrescalers(void) {}
void DD_PWM_vInitTimer0_1(void) {}
void DD_PWM_vInitTimer2_3_4(void) {}
void DD_PWM_vInitDeadZone(void) {}
void DD_PWM_vCalculateCounts(void) {}
void DD_PWM_vSetupPWM0(U32, U32) {}
void DD_PWM_vStopPWM0(void) {}
void DD_PWM_vMaxPWM0(void) {}
void DD_PWM_vMinPWM0(void) {}
BOOLEAN DD_PWM_bSpecifyPWM0(U32, U32) { return FALSE; }
void DD_PWM_vSetupPWM1(U32, U32) {}
void DD_PWM_vStopPWM1(void) {}
void DD_PWM_vMaxPWM1(void) {}
void DD_PWM_vMinPWM1(void) {}
BOOLEAN DD_PWM_bSpecifyPWM1(U32, U32) { return FALSE; }
void DD_PWM_vSetupPWM2(U32, U32) {}
void DD_PWM_vStopPWM2(void) {}
void DD_PWM_vMaxPWM2(void) {}
void DD_PWM_vMinPWM2(void) {}
BOOLEAN DD_PWM_bSpecifyPWM2(U32, U32) { return FALSE; }
void DD_PWM_vSetupPWM3(U32, U32) {}
void DD_PWM_vStopPWM3(void) {}
void DD_PWM_vMaxPWM3(void) {}
void DD_PWM_vMinPWM3(void) {}
BOOLEAN DD_PWM_bSpecifyPWM3(U32, U32) { return FALSE; }
