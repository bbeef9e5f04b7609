// The pages' visibility is not saved at shut-down yet: the settings already
// hold it.
#include "Nmea2k/gui.h"

void GUI_vSaveN2KViewsVisibility(void) {}
