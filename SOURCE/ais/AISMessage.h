// The message classes of the AIS payloads the unit decodes, one per layout:
// class A position reports (types 1, 2, 3), class A static and voyage data
// (5), aircraft position reports (9), class B position reports (18) and class
// B extended reports and static data (19, 24). The reader fills them from the
// payload bits; AISManager::DecodeData turns them into target records.
#pragma once

#include "types.h"

class AISMessage {
 public:
  AISMessage() = default;
  virtual ~AISMessage();
  AISMessage(const AISMessage &) = delete;
  AISMessage &operator=(const AISMessage &) = delete;

  U32 messageType = 0;
  U32 repeatIndicator = 0;
  U32 partNumber = 0;  // type 24 only
};

class AISClassAPositionReport : public AISMessage {
 public:
  ~AISClassAPositionReport() override;
  U32 MMSI = 0;
  U32 sog = 0;
  S32 latitude = 0;
  S32 longitude = 0;
  U32 cog = 0;
  U32 trueHeading = 0;
  U32 communicationState = 0;
  U32 navigationStatus = 0;
  S32 rateOfTurn = 0;  // signed raw, -128 to 127
  U32 positionAccuracy = 0;
  U32 timeStamp = 0;
  U32 regionalApplication = 0;
  U32 spare = 0;
  U32 raimFlag = 0;
};

class AISClassAExtendedPositionReport : public AISMessage {
 public:
  ~AISClassAExtendedPositionReport() override;
  char name[21] = {};
  char callSign[8] = {};
  char destination[21] = {};
  U32 MMSI = 0;
  U32 imoNumber = 0;
  U32 dimensions = 0;
  U32 eta = 0;
  U32 aisVersion = 0;
  U32 shipType = 0;
  U32 positionDeviceType = 0;
  U32 draught = 0;
  U32 dte = 0;
  U32 spare = 0;
};

class AISAircraftPositionReport : public AISMessage {
 public:
  ~AISAircraftPositionReport() override;
  U32 positionAccuracy = 0;
  U32 timeStamp = 0;
  U32 dte = 0;
  U32 spare = 0;
  U32 assignedFlag = 0;
  U32 MMSI = 0;
  S32 altitude = -1;
  U32 sog = 0;
  S32 longitude = 0;
  S32 latitude = 0;
  U32 cog = 0;
  U32 regionalApplication = 0;
  U32 communicationState = 0;
};

class AISClassBPositionReport : public AISMessage {
 public:
  ~AISClassBPositionReport() override;
  U32 MMSI = 0;
  U32 sog = 0;
  S32 longitude = 0;
  S32 latitude = 0;
  U32 cog = 0;
  U32 trueHeading = 0;
  U32 communicationState = 0;
  U32 regionalApplication8 = 0;
  U32 positionAccuracy = 0;
  U32 timeStamp = 0;
  U32 regionalApplication4 = 0;
  U32 spare = 0;
  U32 raimFlag = 0;
  U32 communicationStateSelector = 0;
};

class AISClassBExtendedPositionReport : public AISMessage {
 public:
  ~AISClassBExtendedPositionReport() override;
  char name[21] = {};
  char callSign[8] = {};
  U32 MMSI = 0;
  U32 sog = 0;
  S32 longitude = 0;
  S32 latitude = 0;
  U32 cog = 0;
  U32 trueHeading = 0;
  U32 dimensions = 0;
  U32 regionalApplication8 = 0;
  U32 positionAccuracy = 0;
  U32 timeStamp = 0;
  U32 regionalApplication4 = 0;
  U32 shipType = 0;
  U32 positionDeviceType = 0;
  U32 raimFlag = 0;
  U32 dte = 0;
  U32 spare = 0;
};
