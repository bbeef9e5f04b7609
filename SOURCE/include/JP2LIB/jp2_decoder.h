// The JPEG 2000 decoder's public calls: a codestream or JP2 file is read only
// through the caller's read callback, every block of memory comes from the
// caller's malloc and free callbacks, and all state hangs off one handle.
#pragma once

#include "types.h"

typedef void *(*JP2_Callback_Malloc)(S32 size, void *param);
typedef S32 (*JP2_Callback_Free)(void *ptr, void *param);
typedef S32 (*JP2_Callback_Read)(U8 *buffer, U32 offset, U32 count, void *param);
typedef S32 (*JP2_Callback_Write)(const void *samples, S16 channel, U32 row, U32 column, U32 count, void *param);
typedef S32 (*JP2_Callback_Progress)(void *param);

struct JP2_Decomp;
typedef JP2_Decomp *JP2_Decomp_Handle;

// Return codes shared by every call.
enum : S32 {
  JP2_OK = 0,
  JP2_WARN_SHORT_DATA = 10,
  JP2_ERR_MEMORY = -1,
  JP2_ERR_SHORT_READ = -2,
  JP2_ERR_HANDLE = -4,
  JP2_ERR_NULL_POINTER = -5,
  JP2_ERR_COMPONENTS = -6,
  JP2_ERR_CHANNEL = -7,
  JP2_ERR_VALUE = -8,
  JP2_ERR_PROPERTY = -9,
  JP2_ERR_MCT_PRECISION = -12,
  JP2_ERR_TILE_GRID = -13,
  JP2_ERR_COLOUR_SPACE = -14,
  JP2_ERR_MCT_SUBSAMPLING = -15,
  JP2_ERR_TILE = -16,
  JP2_ERR_RESOLUTION = -17,
  JP2_ERR_CODESTREAM = -19,
  JP2_ERR_READ_ONLY = -22,
  JP2_ERR_ENCODER_ONLY = -26,
  JP2_ERR_NO_READ = -30,
  JP2_ERR_UNSUPPORTED = -35,
  JP2_ERR_RES_UNIT = -42,
  JP2_ERR_RES_KIND = -43,
  JP2_ERR_HEADER_DATA = -50,
  JP2_ERR_STOPPED = -51,
  JP2_ERR_META_INDEX = -54,
  JP2_ERR_CSPEC_INDEX = -55,
  JP2_ERR_ICC = -56,
  JP2_ERR_CMAP_NO_PCLR = -59,
  JP2_ERR_PCLR_NO_CMAP = -61,
  JP2_ERR_CMAP = -62,
  JP2_ERR_CDEF = -63,
  JP2_ERR_REGION = -67,
  JP2_ERR_INTERNAL = -100,
  JP2_ERR_RES_BOX = -999,
};

// Colour space codes (property 20); a palette adds 1 when read.
enum : S32 {
  JP2_CS_GREY = 10,
  JP2_CS_SRGB = 20,
  JP2_CS_SYCC = 30,
  JP2_CS_ICC = 40,
  JP2_CS_CMYK = 50,
  JP2_CS_CIELAB = 60,
};

S32 JP2_Decompress_Start(JP2_Decomp_Handle *handle, JP2_Callback_Malloc malloc_cb, void *malloc_param,
                         JP2_Callback_Free free_cb, void *free_param, JP2_Callback_Read read_cb, void *read_param);
// value is wide enough for the callback and parameter properties (50 to 53).
S32 JP2_Decompress_GetProp(JP2_Decomp_Handle handle, S32 id, intptr_t *value, S32 tile, S32 channel);
S32 JP2_Decompress_SetProp(JP2_Decomp_Handle handle, S32 id, intptr_t value);
S32 JP2_Decompress_GetPrecinct(JP2_Decomp_Handle handle, S32 *ppx, S32 *ppy, S32 tile, S32 component, S32 level);
S32 JP2_Decompress_End(JP2_Decomp_Handle handle);
// Decodes [left, right) x [top, bottom) of component 0 as written (after a
// reduction or enlargement) through the write callback; equal bounds on both
// axes ask for the whole image.
S32 JP2_Decompress_Region(JP2_Decomp_Handle handle, U32 left, U32 right, U32 top, U32 bottom);
S32 JP2_Decompress_Image(JP2_Decomp_Handle handle);
// Every row is processed alone, without the inverse component transform.
S32 JP2_Decompress_No_Colour_Transform(JP2_Decomp_Handle handle);

// Metadata of a JP2 file and of the codestream's comments.
S32 JP2_Decompress_GetColorSpec(JP2_Decomp_Handle handle, S32 *count, const S32 **entries);
S32 JP2_Decompress_SetColorSpec(JP2_Decomp_Handle handle, S32 index);
S32 JP2_Decompress_GetICC(JP2_Decomp_Handle handle, U8 **profile, U32 *length);
S32 JP2_Decompress_GetLAB(JP2_Decomp_Handle handle, S32 *values7);
// The palette of a JP2 file: NE entries of NPC columns, in output channel order.
struct JP2_Palette {
  S32 entries, columns;
  U8 *depth;
  U8 *is_signed;
  S32 **values;
};
// One output channel: type (0 colour, 1 opacity, 2 premultiplied opacity,
// 0xFFFF unspecified) and association (colour number from 1, or 0).
struct JP2_Channel {
  S32 type, asoc;
};
S32 JP2_Decompress_GetPalette(JP2_Decomp_Handle handle, const JP2_Palette **palette);
S32 JP2_Decompress_GetChannelDefs(JP2_Decomp_Handle handle, const JP2_Channel **channels, S32 *count);
S32 JP2_Decompress_GetResolution(JP2_Decomp_Handle handle, U32 *vertical, U32 *horizontal, S32 *raw6, S32 unit,
                                 S32 kind);
S32 JP2_Decompress_GetXML_Num(JP2_Decomp_Handle handle, S32 *count);
S32 JP2_Decompress_GetIP_Num(JP2_Decomp_Handle handle, S32 *count);
S32 JP2_Decompress_GetUUID_Num(JP2_Decomp_Handle handle, S32 *count);
S32 JP2_Decompress_GetUUID_Info_Num(JP2_Decomp_Handle handle, S32 *count);
S32 JP2_Decompress_GetCOM_Num(JP2_Decomp_Handle handle, S32 *count);
S32 JP2_Decompress_GetXML_Data(JP2_Decomp_Handle handle, S32 index, U8 **data, U32 *length);
S32 JP2_Decompress_GetIP_Data(JP2_Decomp_Handle handle, S32 index, U8 **data, U32 *length);
S32 JP2_Decompress_GetUUID_Id(JP2_Decomp_Handle handle, S32 index, U8 *uuid16);
S32 JP2_Decompress_GetUUID_Data(JP2_Decomp_Handle handle, S32 index, U8 **data, U32 *length);
S32 JP2_Decompress_GetCOM_Data(JP2_Decomp_Handle handle, S32 index, S16 *rcom, U8 **text, U32 *length);
// A UUID-info box: its UUID list (count x 16 bytes) and its URL.
S32 JP2_Decompress_GetUUID_Info_Data(JP2_Decomp_Handle handle, S32 index, U8 **uuids, S16 *count, U8 **url,
                                     U32 *url_length);
// The UUID boxes that carry IPTC metadata.
S32 JP2_Decompress_GetIPTC_Num(JP2_Decomp_Handle handle, S32 *count);
S32 JP2_Decompress_GetIPTC_Data(JP2_Decomp_Handle handle, S32 index, U8 **data, U32 *length);

// The ICC profile check (also used by the colour specifications).
S32 JP2_General_CheckICC(const U8 *profile, U32 length, S32 *usable, S32 *restricted, S32 *channels);
// Checks the profile and writes its header and tag table as text to
// "log.txt" in the current directory: a diagnostic aid.
S32 JP2_ICC_Parse(const U8 *profile, U32 length);
