// The satellite weather receiver on the simulated bus, written from its
// register map: address 5 with the common registers (its software version
// chosen), the status registers 32-37, the status blocks 48-147, the city
// records from 256, the point registers 176-179 and the loaded block's 64
// segments from 8192, filled from one cell description. The bank's generic
// reads and writes serve them all; a write of the block load or point load
// is stored like any other write.
#pragma once

#include "acc_sim.h"

struct WeatherReceiverSetup {
  U16 version = 1020;
  U16 attention = 0;
  U16 connection = 3;  // connected
  U16 alert = 1;       // no alert
  U16 dataAge = 0;
  U16 currentWord = 0x0300;   // every cell of the loaded block
  U16 advisoryWord = 0x8000;  // no alert, all levels 0
  U8 cityValidDay = 17;       // every city record, 0 = no data
};

// The registers of the receiver, in a bank of its own at address 5.
void AddWeatherReceiver(AccessorySim &sim, const WeatherReceiverSetup &setup);
// The status registers changed on the running receiver.
void SetWeatherStatus(AccessorySim &sim, U16 connection, U16 alert, U16 dataAge);
