// The settings task (task 14, mailbox 14, published as 'TNVR'): restores the
// stored settings into the data store at start, saves changed ones every 10
// minutes, on request and at shut-down, stores the unit-header items the
// moment they change, and serves the two block files.
#pragma once

#include "settings/h_nvram.h"
#include "sema_id.h"
#include "mbox_id.h"
#include "LSVC/l_svc.h"

constexpr TASK NVRAM_TASK = 14;

constexpr U32 NVR_LAYOUT_VERSION = 0xFFFFFFF8u;  // the value of 'NVER' for these files
constexpr S32 NVR_SAVE_PERIOD_MS = 600000;
constexpr U32 NVR_NO_HEADER_ROW = 0xFFFFFFFFu;

typedef struct tag_MSG_NVRAM_WRITE_TO_HEADER {
  GENERIC_MESSAGE msg;  // CMD_ID_WRITE_TO_HEADER
  FOURCHARID id;
} MSG_NVRAM_WRITE_TO_HEADER;

typedef struct tag_MSG_NVRAM_WRITE_TO_NVR {
  GENERIC_MESSAGE msg;  // CMD_ID_WRITE_TO_NVR
  FOURCHARID id;
} MSG_NVRAM_WRITE_TO_NVR;

// Block requests are sent synchronously; bSuccess is the answer.
typedef struct tag_MSG_SONAR_DATA {
  GENERIC_MESSAGE msg;  // CMD_ID_READ_SONAR_DATA or CMD_ID_WRITE_SONAR_DATA
  SONAR_DATA_BLOCK *pSonarData;
  BOOLEAN bSuccess;
} MSG_READ_SONAR_DATA;
typedef MSG_READ_SONAR_DATA MSG_WRITE_SONAR_DATA;

typedef struct tag_MSG_PERSONALIZED {
  GENERIC_MESSAGE msg;  // CMD_ID_READ_PERSONALIZED or CMD_ID_WRITE_PERSONALIZED
  PERSONALIZATION_DATA_BLOCK *pPersonData;
  BOOLEAN bSuccess;
} MSG_READ_PERSONALIZED;
typedef MSG_READ_PERSONALIZED MSG_WRITE_PERSONALIZED;

// The task entry; never returns.
void T_NVRAM_vMain();

// Checks the files and their layout version (erasing files of another layout
// but for 'SMDL' and 'SCFO'); fatal when the data directory is unusable.
void T_NVRAM_vInitHardware();

// The row of id in the unit header (0..19), NVR_NO_HEADER_ROW when absent.
U32 T_NVRAM_u32FetchItemNumber(FOURCHARID id);

// ---- The task's steps, also driven directly by tests -------------------------

// Everything before the loop: restores the settings, publishes 'TNVR' and
// starts the save timer.
void T_NVRAM_vStart();
// Handles one received message and disposes of it.
void T_NVRAM_vHandleMessage(GENERIC_MESSAGE *pMsg);
// Takes and handles every message waiting in mailbox 14.
void T_NVRAM_vServeMailbox();
// One save of the changed settings (or of the fixed list in burn-in and point-of-sale).
void T_NVRAM_vHandleDataSave();
// Forgets the task's state and closes the files, as at process start.
void T_NVRAM_vResetState();
