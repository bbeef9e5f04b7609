// Screen snapshots and sonar recordings on the cards, as the capture review and
// the navigation task see them: the files' records, the storage card task's
// list of them with its searches, and the messages that ask the card task to
// save, load and delete. The recordings' own writer and reader are in
// card/t_mmc_record.h.
#pragma once

#include <atomic>

#include "card/t_mmc.h"
#include "graphics/g_bitmap.h"
#include "LSVC/l_svc.h"
#include "nav/t_nav.h"
#include "types.h"

// ---- Files ----------------------------------------------------------------------------

// A snapshot's thumbnail: every fourth pixel of every fourth line of the screen.
constexpr U32 THUMBNAIL_WIDTH = 200;
constexpr U32 THUMBNAIL_HEIGHT = 120;
constexpr U32 THUMBNAIL_PIXELS = THUMBNAIL_WIDTH * THUMBNAIL_HEIGHT;
// Bytes of the files (big-endian on the card).
constexpr U32 THUMBNAIL_FILE_HEADER_BYTES = 32;
constexpr U32 THUMBNAIL_DATA_FILE_BYTES = THUMBNAIL_FILE_HEADER_BYTES + 2 * THUMBNAIL_PIXELS;  // 48,032
constexpr U32 SONAR_RECORD_THUMB_HEADER_BYTES = 64;
// The size of a snapshot's PNG data before compression: 480 rows of a filter
// byte and 800 RGB pixels.
constexpr U32 SNAPSHOT_RAW_BYTES = 480 * (1 + 800 * 3);  // 1,152,480

typedef enum tag_THUMBNAIL_TYPE : U32 {
  THUMBNAIL_NONE = 0,
  THUMBNAIL_IMAGE_TYPE = 1,      // a snapshot (S<nnnnn>.DAT)
  THUMBNAIL_RECORDING_TYPE = 2,  // a sonar recording (R<nnnnn>.DAT)
} THUMBNAIL_TYPE;

// The 32-byte head of a thumbnail file. Version, Priority, the spare byte and
// the waypoint's first two bytes are not set by the writer and read by no one.
typedef struct tag_THUMBNAIL_FILE_HEADER {
  U8 Version;
  U8 WaypointValid;  // the snapshot's mark had a position
  U8 Priority;
  U8 u8Spare;
  WAYPOINT Image_Waypoint;  // depth (cm), date and time, position, "S<nnnnn>.PNG"
} THUMBNAIL_FILE_HEADER;
static_assert(sizeof(THUMBNAIL_FILE_HEADER) == THUMBNAIL_FILE_HEADER_BYTES, "the file's header is 32 bytes");

// A thumbnail file in memory (host byte order): row k is screen line 4k counted
// from the bottom, pixel j is x = 4j.
typedef struct tag_THUMBNAIL_DATA_FILE {
  THUMBNAIL_FILE_HEADER header;
  COLOR ImageData[THUMBNAIL_PIXELS];
} THUMBNAIL_DATA_FILE;
static_assert(sizeof(THUMBNAIL_DATA_FILE) == THUMBNAIL_DATA_FILE_BYTES, "a thumbnail file is 48,032 bytes");

// The 64-byte header of a sonar recording (R<nnnnn>.DAT), in memory.
typedef struct tag_SONAR_RECORD_THUMB_HEADER {
  U8 u8Version;  // 193
  U8 u8WaterType;
  U8 u8BatteryVoltage;  // volts x 10
  U8 bWaypointValid;    // the start position is known
  U32 u32ModelNumber;
  U32 u32Temperature;
  U32 u32Pressure;
  WAYPOINT RecordingStartWaypoint;  // date and time, position, "R<nnnnn>.SON"
  U32 u32NumberOfPings;
  U32 u32TotalTimeMs;
  U32 u32PingSizeBytes;
  U32 u32FirstPingPeriodMs;
  U32 u32BeamMask;
} SONAR_RECORD_THUMB_HEADER;
static_assert(sizeof(SONAR_RECORD_THUMB_HEADER) == SONAR_RECORD_THUMB_HEADER_BYTES, "the header is 64 bytes");

// The file records to and from their big-endian bytes.
void T_MMC_vEncodeThumbnailHeader(const THUMBNAIL_FILE_HEADER *pHeader, U8 *pu8Bytes);
void T_MMC_vDecodeThumbnailHeader(const U8 *pu8Bytes, THUMBNAIL_FILE_HEADER *pHeader);
void T_MMC_vEncodeRecordHeader(const SONAR_RECORD_THUMB_HEADER *pHeader, U8 *pu8Bytes);
void T_MMC_vDecodeRecordHeader(const U8 *pu8Bytes, SONAR_RECORD_THUMB_HEADER *pHeader);

// What the card task fills for the capture review: the caller owns the record
// and both buffers.
typedef struct tag_THUMBNAIL_HEADER_TYPE {
  BOOLEAN bWrongSizeThumbnail;  // the file could not be read whole
  U32 u32CardSizeKB;
  U32 u32CardAvailableKB;
  THUMBNAIL_TYPE eType;
  char sName[50];  // path and file name
  THUMBNAIL_DATA_FILE *snapshot;
  SONAR_RECORD_THUMB_HEADER *recording;
} THUMBNAIL_HEADER_TYPE;

// ---- Messages to the card task ('TMMC') --------------------------------------------------

typedef struct tag_MSG_GET_SCREEN_DUMP {  // 63 CMD_ID_SCREEN_DUMP
  GENERIC_MESSAGE header;
  BITMAP *pBitmap;  // the frozen full-screen bitmap
} MSG_GET_SCREEN_DUMP;

typedef struct tag_MSG_LOAD_BITMAP {  // 64 CMD_ID_LOAD_BMP
  GENERIC_MESSAGE header;
  BITMAP *pBitmap;   // the target
  char *pFileName;   // allocated by the sender, freed by the card task
  U32 u32RequestID;  // this request's number
  // The sender's newest request number: a request that a newer one has
  // overtaken is dropped. Written by the sender's task, read by the card task.
  std::atomic<U32> *pu32LatestRequestID;
} MSG_LOAD_BITMAP;

constexpr U32 MSG_DELETE_IMAGE_NAME_CHARS = 50;
typedef struct tag_MSG_DELETE_IMAGE {  // 65 CMD_ID_DELETE_IMAGE
  GENERIC_MESSAGE header;
  char FileName[MSG_DELETE_IMAGE_NAME_CHARS];  // an entry's full name, "all images" or "all recordings"
} MSG_DELETE_IMAGE;

typedef struct tag_MSG_LOAD_THUMBNAIL {  // 66 CMD_ID_LOAD_THUMBNAIL, 67 CMD_ID_LOAD_RECORDING
  GENERIC_MESSAGE header;
  char *pFilename;  // allocated by the sender, freed by the card task
  THUMBNAIL_HEADER_TYPE *pThumbnailDestination;
} MSG_LOAD_THUMBNAIL;

typedef struct tag_MSG_LOAD_XMWEATHER_IMAGE {  // 68 CMD_ID_LOAD_XMWEATHER_IMAGE
  GENERIC_MESSAGE header;
  BITMAP **ppBitmap;
} MSG_LOAD_XMWEATHER_IMAGE;

typedef struct tag_MSG_LOAD_SHOALMAP_IMAGE {  // 69 CMD_ID_LOAD_SHOALMAP_IMAGE
  GENERIC_MESSAGE header;
  BITMAP *pBitmap;
} MSG_LOAD_SHOALMAP_IMAGE;

typedef struct tag_MSG_KORVEL_SCREENSHOT {  // 137 CMD_ID_KORVEL_SCREENSHOT
  GENERIC_MESSAGE header;
  U32 u32Length;
  U8 *pData;  // PNG bytes from the program allocator, freed by the card task
} MSG_KORVEL_SCREENSHOT;

// ---- The list of snapshots and recordings ------------------------------------------------
// Called from the view and navigation tasks; each rebuilds the list first when
// a card, a save or a deletion made it stale. The list is kept under one lock.
// Names are full names (directory and DAT file); name buffers hold at least 42
// characters; a position is 1-based. The next and previous searches write the
// current language's "None" when there is no such entry.

THUMBNAIL_TYPE T_MMC_eFindFirstThumbNail(char *pFirstThumbNailName, U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNail(char *pLastThumbNailName, U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindFirstThumbNailImage(char *pFirstThumbNailName, U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindLastThumbNailImage(char *pLastThumbNailName, U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNail(const char *pCurrentThumbNailName, char *pNextThumbNailName,
                                        U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNail(const char *pCurrentThumbNailName, char *pPreviousThumbNailName,
                                            U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindNextThumbNailImage(const char *pCurrentThumbNailName, char *pNextThumbNailName,
                                             U32 *u32PositionInList);
THUMBNAIL_TYPE T_MMC_eFindPreviousThumbNailImage(const char *pCurrentThumbNailName, char *pPreviousThumbNailName,
                                                 U32 *u32PositionInList);
// The entry named after the newest number of the type ('SFID' for images,
// 'SFSR' for recordings).
THUMBNAIL_TYPE T_MMC_eFindLatestThumbnail(char *pCurrentThumbNailName, THUMBNAIL_TYPE eThumbNailType,
                                          U32 *u32PositionInList);
U32 T_MMC_u32ThumbNailsInList(void);
// The snapshot taken where the waypoint lies, loaded into one shared record
// that the next call overwrites; NULL when there is none.
THUMBNAIL_HEADER_TYPE *T_MMC_pFindThumbNailInListByLocation(U32 nWaypoint);
// Marks the list stale (a card came or went, a file was saved or deleted).
void T_MMC_vMarkThumbNailListStale(void);

// ---- The card task's work (its own thread) ------------------------------------------------

// Command 64: a snapshot's PNG (or the BMP of its base name) into pFileBitmap;
// frees pFileName.
void T_MMC_vReadBMP16(char *pFileName, BITMAP *pFileBitmap, U32 u32RequestID, std::atomic<U32> *pu32LatestRequestID);
// Commands 68 and 69: the built-in pictures.
void T_MMC_vReadWeatherBMP(BITMAP *pImageBitmap);
void T_MMC_vReadShoalmapBMP(BITMAP *pImageBitmap);
