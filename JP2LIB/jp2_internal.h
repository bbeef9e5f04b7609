// The decoder's records and its modules' internal calls. Everything here is
// allocated through the handle's memory manager.
#pragma once

#include <cstddef>

#include "JP2LIB/jp2_decoder.h"

// ---- memory manager (jp2d_memory) ----
struct JP2_Memory {
  JP2_Callback_Malloc malloc_cb;
  void *malloc_param;
  JP2_Callback_Free free_cb;
  void *free_param;
  S32 refs;
};
S32 JP2_Memory_New(JP2_Memory **mem, JP2_Callback_Malloc m, void *mp, JP2_Callback_Free f, void *fp);
void JP2_Memory_Add_Ref(JP2_Memory *mem);
S32 JP2_Memory_Delete(JP2_Memory **mem);
U32 JP2_Memory_Align(U32 size);
void *JP2_Memory_Alloc(JP2_Memory *mem, S64 size);  // zero-filled; null for size <= 0
S32 JP2_Memory_Free(JP2_Memory *mem, void *ptr_of_ptr);
void *JP2_Memory_Realloc(JP2_Memory *mem, void *old, S64 old_size, S64 new_size);

template <typename T>
T *JP2_Alloc_Array(JP2_Memory *mem, S64 count) {
  return static_cast<T *>(JP2_Memory_Alloc(mem, count * static_cast<S64>(sizeof(T))));
}

// ---- read data, read cache and bit reader (jp2_adt_cache) ----
struct JP2_Read_Data {
  JP2_Callback_Read read_cb;
  void *read_param;
  S32 refs;
};
S32 JP2_Read_Data_New(JP2_Read_Data **rd, JP2_Memory *mem, JP2_Callback_Read cb, void *param);
S32 JP2_Read_Data_Array(JP2_Read_Data *rd, U8 *buffer, U32 offset, U32 length);
void JP2_Read_Data_Add_Ref(JP2_Read_Data *rd);
S32 JP2_Read_Data_Delete(JP2_Read_Data **rd, JP2_Memory *mem);

// A byte sink: the callback answers 0 when it took the bytes.
typedef S32 (*JP2_Callback_Write_Bytes)(const U8 *data, U32 offset, U32 length, void *param);
struct JP2_Write_Data {
  JP2_Callback_Write_Bytes write_cb;
  void *write_param;
  U32 high;  // one past the highest offset written
  S32 refs;
};
S32 JP2_Write_Data_New(JP2_Write_Data **wd, JP2_Memory *mem);
void JP2_Write_Data_Set_Callback_Function(JP2_Write_Data *wd, JP2_Callback_Write_Bytes cb);
void JP2_Write_Data_Set_Callback_Parameter(JP2_Write_Data *wd, void *param);
U32 JP2_Write_Data_Array(JP2_Write_Data *wd, const U8 *data, U32 offset, U32 length);
void JP2_Write_Data_Add_Ref(JP2_Write_Data *wd);
S32 JP2_Write_Data_Delete(JP2_Write_Data **wd, JP2_Memory *mem);

// Blocks kept outside memory, read and written through the caller's
// callbacks at block index x block size + offset.
struct JP2_External_Cache {
  JP2_Memory *mem;
  U32 block_size;
  U8 *in_use;  // one byte per block
  U32 flags;   // blocks the in-use array covers
  U32 free_index;  // no block below it is free
  U8 *scratch;
  JP2_Read_Data *rd;
  JP2_Write_Data *wd;
  S32 refs;
};
S32 JP2_External_Cache_New(JP2_External_Cache **ec, JP2_Memory *mem, JP2_Read_Data *rd, JP2_Write_Data *wd,
                           U32 block_size);
void JP2_External_Cache_Add_Ref(JP2_External_Cache *ec);
S32 JP2_External_Cache_Delete(JP2_External_Cache **ec);
U32 JP2_External_Cache_Get_Block_Size(const JP2_External_Cache *ec);
S32 JP2_External_Cache_Alloc_Block(JP2_External_Cache *ec, U32 *index);
S32 JP2_External_Cache_Free_Block(JP2_External_Cache *ec, U32 index);
S32 JP2_External_Cache_Get_Memory_Block(JP2_External_Cache *ec, U8 **block);
S32 JP2_External_Cache_Read_From_Block(JP2_External_Cache *ec, U32 index, U32 offset, U32 length, U8 *buffer);
S32 JP2_External_Cache_Write_To_Block(JP2_External_Cache *ec, U32 index, U32 offset, U32 length, const U8 *buffer);

constexpr U32 JP2_CACHE_BLOCK = 10240;
struct JP2_Cache {
  JP2_Memory *mem;
  JP2_Read_Data *rd;
  U32 known_size;   // one past the highest offset known to exist
  U32 block_size;
  S32 style;        // 0 direct, 1 memory blocks, 2 blocks in an external cache
  U32 slots;
  U8 **blocks;      // style 1
  U32 *ext_index;   // style 2: the external block + 1, 0 for none
  JP2_External_Cache *external;
  U32 *filled;      // bytes held by each block
  S32 end_found;    // a short read marked known_size as the end of the input
};
// Style 2 takes its block size from the external cache, one cache block to one external block.
S32 JP2_Cache_New(JP2_Cache **cache, JP2_Memory *mem, JP2_Read_Data *rd, S32 style, U32 block_size,
                  JP2_External_Cache *external);
// Not used by the decoder: bytes written into the blocks (over the input),
// the known size lowered, everything dropped.
S32 JP2_Cache_Write(JP2_Cache *cache, U32 offset, U32 length, U32 *written, const U8 *data);
S32 JP2_Cache_Resize(JP2_Cache *cache, U32 size);
S32 JP2_Cache_Empty(JP2_Cache *cache);
JP2_External_Cache *JP2_Cache_Get_External(const JP2_Cache *cache);
S32 JP2_Cache_Delete(JP2_Cache **cache);
S32 JP2_Cache_Read(JP2_Cache *cache, U32 offset, U32 length, U32 *got, U8 *buffer);
S32 JP2_Cache_Read_UChar(JP2_Cache *cache, U32 offset, U8 *value);
S32 JP2_Cache_Read_UShort(JP2_Cache *cache, U32 offset, U16 *value);
S32 JP2_Cache_Read_ULong(JP2_Cache *cache, U32 offset, U32 *value);
U32 JP2_Cache_Get_Size(const JP2_Cache *cache);
S32 JP2_Cache_Get_Style(const JP2_Cache *cache);

// Packet headers are read bit by bit from a window of bytes fetched from the
// cache at once (never past the cache block the first lies in, so that the
// callback sees the reads a byte-wise reader would cause).
constexpr U32 JP2_BITS_WINDOW = 64;
struct JP2_Read_Bits {
  JP2_Cache *cache;
  U32 offset;
  U8 bits_left;  // 7 at the most significant bit
  U8 byte;
  U8 stuffed;  // the current byte follows 0xFF: its top bit was skipped
  U8 failed;   // a bit was asked past the data or into a marker since the last positioning
  U32 window_start, window_count;  // the bytes held; a count of 0 holds none
  U8 window[JP2_BITS_WINDOW];
};
S32 JP2_Read_Bits_New(JP2_Read_Bits **rb, JP2_Memory *mem, JP2_Cache *cache);
S32 JP2_Read_Bits_Delete(JP2_Read_Bits **rb, JP2_Memory *mem);
// Points the reader at another cache, dropping the bytes it holds.
void JP2_Read_Bits_Set_Cache(JP2_Read_Bits *rb, JP2_Cache *cache);
S32 JP2_Read_Bits_Set_Position(JP2_Read_Bits *rb, U32 offset);
U32 JP2_Read_Bits_Get_Position(const JP2_Read_Bits *rb);
// The least significant bit of a byte: the next byte is loaded first; 255 when it cannot be.
U8 JP2_Read_Bits_Next_Byte_Bit(JP2_Read_Bits *rb);
inline U8 JP2_Read_Bits_Get_Next_Bit(JP2_Read_Bits *rb) {
  if (rb->bits_left == 0) return JP2_Read_Bits_Next_Byte_Bit(rb);
  U8 bit = static_cast<U8>((rb->byte >> rb->bits_left) & 1);
  --rb->bits_left;
  return bit;
}
S32 JP2_Read_Bits_Byte_Align(JP2_Read_Bits *rb);
S32 JP2_Read_Bits_Skip_Optional_SOP_Marker(JP2_Read_Bits *rb);
S32 JP2_Read_Bits_Skip_EPH_Marker(JP2_Read_Bits *rb);

// Reads up to length bytes at offset into a block grown with the data that
// actually arrive, so that a forged length never sizes an allocation. The
// block (capacity in *cap) is reused and replaced as needed.
S32 JP2_Cache_Read_Bounded(JP2_Cache *cache, U32 offset, U32 length, U8 **block, U32 *cap, U32 *got);

// ---- records (jp2d_image, jp2_adt_*) ----
constexpr S32 JP2_MAX_COMPONENTS = 16384;
constexpr S32 JP2_MAX_LEVELS = 32;
constexpr S32 JP2_MAX_BANDS = 97;
constexpr S32 JP2_MAX_TILES = 65535;

struct JP2_Tile_Component {
  U32 cod_level;
  U8 roi_shift;
  U8 xcb, ycb, levels, reversible;
  U8 style;  // code-block style bits 0 to 5
  U8 bypass, reset, term_all, vcausal, predictable, segsym;
  U32 qcd_level;
  U8 qstyle, guard;
  U8 precincts[JP2_MAX_LEVELS + 1];
  S32 exponent[JP2_MAX_BANDS];
  S32 mantissa[JP2_MAX_BANDS];
  U32 tcx0, tcy0, tcx1, tcy1, width, height;
  struct JP2_Resolution *resolutions;
  S32 wide;
  U32 written_width, written_height;
  U8 levels_decoded;
  U32 reduced_width, reduced_height, res_step, reduction_left;
  U32 rows_produced, rows_written;  // per decoding
  struct JP2_Wavelet_Decomp *wavelet;
};

// Where one tile-part of a tile lies: its SOT, its packet headers (in the
// tile-part, or in a PPM or PPT segment ending at header_end) and its packet data.
struct JP2_Tile_Part {
  U32 sot;
  U32 header_offset, header_end;
  U32 body_offset, body_end;
  U8 index;  // TPsot as written
  U32 header_stop;  // packed headers: where this tile-part's packet headers end
};

struct JP2_Tile {
  U32 cod_level;
  U8 progression;
  U16 layers;
  U8 mct, sop, eph;
  U32 tx0, ty0, tx1, ty1;
  S32 *poc;  // six S32 per entry
  S32 poc_count, poc_tilepart_count, poc_saved;
  U32 body_offset, header_offset, header_saved, end_offset;
  JP2_Tile_Component *comps;
  S32 ppt_count, ppt_saved;
  U32 *ppt_offset;  // ppt_offset and ppt_length share one block
  U32 *ppt_length;
  S32 ppt_current;
  S32 parts_read;
  JP2_Tile_Part *parts;  // the tile-parts read by the last walk, in stream order
  S32 parts_cap;
  // The packet walk: the progression volume, its cursor and where it reads.
  S32 vol_cs, vol_ce, vol_rs, vol_re, vol_le;
  U16 cur_layer, cur_comp;
  U8 cur_res;
  S32 cur_prec;
  S32 code_bytes;
  U32 data_end;  // packet bodies may not reach past it
  U32 header_stop;  // packed headers: where the current tile-part's headers end, 0 for none
  S32 packets_built;
  void (*packet_cb)(const struct JP2_Packet_Info *info, void *param);
  void *packet_param;
  void *mct_rows[3];  // rows of channels 0 to 2 waiting for the component transform
};

struct JP2_TLM_List {
  S32 count;
  U16 *tile;
  U32 *length;
};

struct JP2_MQ_State {
  S32 mps;
  U32 qe;
  const JP2_MQ_State *nmps;
  const JP2_MQ_State *nlps;
};

struct JP2_Image {
  U16 rsiz;
  U32 xsiz, ysiz, xosiz, yosiz, xtsiz, ytsiz, xtosiz, ytosiz;
  U16 csiz;
  U8 *precision;  // depth, or the negated depth of a signed component
  U8 *xrsiz, *yrsiz;
  S32 tiles_across, tiles_down, tile_count;
  S32 ppm_count;
  U32 *ppm_offset, *ppm_length;
  S32 ppm_saved;
  U32 ppm_read_offset;
  S32 ppm_current;
  JP2_Tile *tiles;
  U8 zc_ll[256], zc_hl[256], zc_hh[256];
  S32 sc[9];  // by (H + 1) x 3 + (V + 1); bit 31 the XOR bit
  S32 sign_ctx[16];  // the same by the four neighbour-sign state bits, vertical first
  JP2_MQ_State mq[47][2];
  S32 is_jp2;
  JP2_TLM_List *tlm[256];
  S32 tlm_slots;
  U8 max_levels;
  S32 high_precision;
  S32 seen_cod, seen_qcd;
  // The coefficient area the code-blocks of a tile are decoded in, one
  // entry being a state word and a value word; entries it holds.
  U32 *coef;
  U32 coef_entries;
  // Decode region on the reference grid; all equal for the whole image.
  U32 region_x0, region_x1, region_y0, region_y1;
};

// One resolution level of a tile-component and its precincts.
struct JP2_Band;
struct JP2_Precinct {
  U32 x0, y0, x1, y1;
  S32 empty;
  JP2_Band *bands;      // one per band of the level, built with the tile's packet structures
  U32 *header_offset;   // per layer: where its packet header was read
  S32 *processed;       // per layer: its packet has been read
};
struct JP2_Resolution {
  U8 ppx, ppy;
  U32 across, down;
  U8 xcb, ycb;
  U64 pw, ph;  // precinct size on the reference grid
  U32 trx0, try0, trx1, try1;
  U32 bx0[4], by0[4], bx1[4], by1[4];
  S32 bands;
  JP2_Precinct *precincts;
  U32 counter;  // the next precinct of a position-driven walk
  struct JP2_Band_Buffer *buffers[3];
};

S32 JP2_Image_New(JP2_Image **image, JP2_Memory *mem, U16 csiz);
S32 JP2_Image_Delete(JP2_Image **image, JP2_Memory *mem);
struct JP2_Output;
S32 JP2_Tile_Array_New(JP2_Image *image, JP2_Memory *mem, JP2_Output *out);
S32 JP2_Tile_Array_Delete(JP2_Image *image, JP2_Memory *mem);
S32 JP2_Resolution_Array_New(JP2_Resolution **array, JP2_Memory *mem, const JP2_Image *image, S32 tile, S32 comp);
S32 JP2_Resolution_Array_Delete(JP2_Resolution **array, JP2_Memory *mem, S32 count);
void JP2_MQ_Build_States_Look_Up_Table(JP2_MQ_State table[47][2]);
extern const U32 pulJP2_MQ_Qe[47];
extern const S32 plJP2_MQ_Nmps[47];
extern const S32 plJP2_MQ_Nlps[47];
extern const S32 plJP2_MQ_Switch[47];

// ---- common helpers (jp2_common) ----
U32 JP2_Common_GCD(U32 a, U32 b);
U32 JP2_Common_LCM(U32 a, U32 b);
S32 JP2_Common_Get_Native_Byte_Order();
S32 JP2_Common_SIMD_Support();
U64 JP2_Common_Ceil_Div(U64 a, U64 b);  // 64 bits: U32 bounds near 2^32 never wrap

// ---- ICC check (jp2_icc) ----
struct JP2_ICC_Header {
  U32 size, cmm, version, device_class, colour_space, pcs;
  U16 date[6];
  U32 signature, platform, flags, manufacturer, model;
  U32 attributes[2];
  U32 intent;
  S32 illuminant[3];
  U32 creator;
  U8 id[16];
};
S32 JP2_ICC_Check(JP2_ICC_Header *header, const U8 *profile, U32 length, S32 *restricted, S32 *channels);

// ---- output record: what the decoder start needs of it ----
struct JP2_Resolution_Values {
  U16 vn, vd;
  S8 ve;
  U16 hn, hd;
  S8 he;
};
struct JP2_Output {
  U32 *width, *height, *x0, *y0, *written_width, *written_height;
  S32 byte_order, native_order;
  S32 colour_space;
  S32 icc_restricted, icc_channels;
  U8 *icc;
  U32 icc_length;
  S32 lab[7];
  S32 lab_defaults;
  U8 mct;
  JP2_Resolution_Values res[2];  // capture, display
  U32 *order;  // channel -> component
  S32 order_count;
  void *main;  // integer work rows
};

// ---- metadata and the JP2 header's boxes (jp2d_file_format) ----
struct JP2_Meta_List {
  U32 *position;
  U32 *length;
  U8 *ids;
  S32 keeps_ids;
  S32 count, capacity;
};
struct JP2_CSpec_List {
  S32 *code, *approx, *prec;
  U32 *icc_length;
  U8 **icc;
  S32 *entries;  // three S32 per colour method, handed out by GetColorSpec
  S32 count, capacity, current, best;
};

// Reduction and enlargement, and the rows the scalers work in for one decoding.
struct JP2_Scale {
  S32 factor_is_one, reduction, enlargement, in_force;
  S32 nearest;   // a palette image: samples are picked, not averaged
  S32 **lines;   // per component: a group of rows (reduction) or the previous row (enlargement)
  S32 *sum;      // the reduced row
  S32 *block;    // the enlarged rows
  S32 *ints;     // one row of 32-bit samples
  U8 *samples;   // the output sample row
};
// A component's requested region in written samples.
struct JP2_Written_Region {
  U32 x0, x1, y0, y1;
};

constexpr S32 JP2_MAGIC = 67890;
struct JP2_Decomp {
  S32 magic;
  JP2_Memory *mem;
  JP2_Image *image;
  JP2_Read_Data *rd;
  JP2_Cache *cache;
  JP2_Read_Bits *bits;
  U32 first_sot;
  JP2_Callback_Progress progress;
  void *progress_param;
  JP2_Output out;
  JP2_Callback_Write write_cb;
  void *write_param;
  U32 box_pos, box_len;
  S32 box_scan_done;
  JP2_Meta_List xml, ip, uuid, uinf, com;
  U8 *scratch;
  U32 scratch_cap;
  JP2_CSpec_List cspec;
  S32 *cmap;  // four S32 per entry
  S32 cmap_count;
  JP2_Palette *palette;
  S32 cdef_count;
  S32 *cdef;  // three S32 per entry
  JP2_Channel *channels;
  S32 channel_count;
  U16 current_channel;
  U32 codestream;
  JP2_Scale scale;
  JP2_Written_Region *regions;  // per component, for the decoding under way
};

S32 JP2_File_Get_Number_Components(JP2_Cache *cache, U16 *count);
S32 JP2_Codestream_Get_Number_Components(JP2_Cache *cache, U16 *count);
S32 JP2_Decomp_Read_To_Codestream_Box(JP2_Decomp *h);
S32 JP2_File_Build_Component_Map(JP2_Decomp *h);
S32 JP2_File_Read_Additional_Boxes(JP2_Decomp *h);
void JP2_File_Meta_Data_Init(JP2_Meta_List *list, S32 keeps_ids);
S32 JP2_File_Meta_Data_Add(JP2_Decomp *h, JP2_Meta_List *list, U32 position, U32 length, const U8 *id);
S32 JP2_File_Meta_Data_Free(JP2_Decomp *h, JP2_Meta_List *list);
void JP2_File_CSpec_Init(JP2_CSpec_List *list);
S32 JP2_File_CSpec_Free(JP2_Decomp *h, JP2_CSpec_List *list);
S32 JP2_File_Free_Header_Boxes(JP2_Decomp *h);

// ---- codestream headers (jp2d_codestream) ----
S32 JP2_Codestream_Read_Main_Header(JP2_Decomp *h, U32 offset);
S32 JP2_Codestream_Read_Tile_Header(JP2_Decomp *h, U32 *next, U32 sot_offset, S32 *tile);
S32 JP2_Codestream_Free(JP2_Decomp *h);
// Returns the PPM read state and each tile's POC, PPT and tile-part lists to
// what the main header left, so that a new walk reads tile-part segments again.
void JP2_Codestream_Restore_Main_State(JP2_Image *img);
// The tile-part walks, from the first SOT. wanted (null for every tile) marks
// the tiles whose tile-parts are recorded; *parts receives how many were.
S32 JP2_Decomp_Read_All_Tile_Part_Headers(JP2_Decomp *h, const U8 *wanted, S32 *parts);
S32 JP2_TLM_Marker_Array_Read_Tile_Parts(JP2_Decomp *h, const U8 *wanted, S32 *parts);
// Through TLM when the main header has it, else (or when TLM fails) in sequence.
S32 JP2_Codestream_Read_Tile_Parts(JP2_Decomp *h, const U8 *wanted, S32 *parts);

// ---- header bit writer (jp2_buffer) ----
struct JP2_Buffer {
  U8 mode;  // 0: each byte started is cleared first
  U32 done;
  U32 capacity;
  U8 bit;  // next bit of the current byte, 7 the most significant
  U8 *current;
  U8 *start;
};
JP2_Buffer *JP2_Buffer_Init(JP2_Buffer *buf, U8 *area, U32 capacity, U8 mode);
S32 JP2_Buffer_Put_Bit(JP2_Buffer *buf, U32 bit);
S32 JP2_Buffer_Copy_Bits(JP2_Buffer *buf, U32 value, S32 n);
S32 JP2_Buffer_Next_Byte(JP2_Buffer *buf);

// ---- tag trees (jp2_tag_tree) ----
struct JP2_Tag_Tree {
  S32 width, height;
  S32 *leaves;  // the caller's mirror of level 0
  S32 levels;
  S32 *nodes;   // every level, leaves first, plus one spare
  S32 *level_table;  // width, height and node count per level; starts the block that holds the nodes too
  JP2_Buffer *buffer;
  S32 lent;  // the level table and nodes lie in a block of the caller's, kept when the tree is freed
};
S32 JP2_Tag_Num_Levels(S32 width, S32 height);
S32 JP2_Tag_Calc_Sum_Elements(S32 width, S32 height, S32 levels);
// Words a tree of width x height needs for its level table and nodes.
S64 JP2_Tag_Storage_Words(S32 width, S32 height);
// Gives the tree a block of JP2_Tag_Storage_Words words, so that the
// initialisations of the tree allocate nothing; the tree then takes only those dimensions.
void JP2_Tag_Lend_Storage(JP2_Tag_Tree *tree, S32 *words, S32 width, S32 height);
// Modes: 1 every node unknown (-1), 3 every node 0, 0 and others copy the
// leaves and build the upper levels (others leave the rest at -1).
S32 JP2_Tag_Init_Tree(JP2_Tag_Tree *tree, JP2_Memory *mem, S32 *leaves, S32 width, S32 height, JP2_Buffer *buf,
                      S32 mode);
S32 JP2_Tag_Rec_Read_Part_Tree(JP2_Tag_Tree *tree, S32 level, S32 col, S32 row, S32 first, S32 threshold,
                               JP2_Read_Bits *rb);
S32 JP2_Tag_Rec_Read_Tree(JP2_Tag_Tree *tree, S32 level, S32 col, S32 row, S32 first, JP2_Read_Bits *rb);
S32 JP2_Tag_Free_Tree(JP2_Tag_Tree *tree, JP2_Memory *mem);
void _JP2_Tag_Create_Value_Levels_WRITE(JP2_Tag_Tree *tree);
S32 JP2_Tag_Rec_Build_Tree(JP2_Tag_Tree *tree, S32 level, S32 col, S32 row, S32 first);
S32 JP2_Tag_Rec_Build_Part_Tree(JP2_Tag_Tree *tree, S32 level, S32 col, S32 row, S32 first, S32 threshold);

// ---- band arrays (jp2_adt_band_array) ----
struct JP2_Block_Array;
struct JP2_Band {
  U32 across, down;
  S32 mb;
  S32 reserved;
  S32 *first_layer;  // per block; owns the block shared with bitplanes
  S32 *bitplanes;
  JP2_Block_Array *blocks;
  U32 x0, y0, x1, y1;
  U32 gx, gy;
  JP2_Tag_Tree inclusion, zero_planes;
  float step, step_gain;
  S32 fixed_step, fixed_step_gain;
};
S32 JP2_Band_Array_New(JP2_Band **bands, JP2_Memory *mem, const JP2_Resolution *res, const JP2_Precinct *prec);
S32 JP2_Band_Array_Delete(JP2_Band **bands, JP2_Memory *mem, S32 count);
S32 _JP2_Band_Array_Initialise(JP2_Band *bands, const JP2_Resolution *res, const JP2_Precinct *prec);
S32 _JP2_Band_Array_Allocate_Extra_Buffers(JP2_Band *bands, JP2_Memory *mem, const JP2_Resolution *res);
S32 _JP2_Band_Array_Free_Extra_Buffers(JP2_Band *bands, JP2_Memory *mem);

// ---- code-block arrays (jp2_adt_block_array) ----
struct JP2_Block_Array {
  JP2_Band *band;
  U32 width, height;
  U32 slots;  // segment lengths per code-block
  U32 layers;
  U8 *lblock;
  U8 *passes_read;
  S32 *segments;
  U8 *code_passes;
  S32 *code_length;
  S32 *code_position;
  U32 count;
  U32 max_passes;  // the most passes a code-block of the band can have
};
// The most passes a band of mb magnitude bit-planes allows with the ROI shift.
U32 JP2_Block_Array_Max_Passes(S32 mb, U32 roi_shift);
S32 JP2_Block_Array_New(JP2_Block_Array **array, JP2_Memory *mem, const JP2_Tile_Component *tc, JP2_Band *band,
                        U32 layers, U32 width, U32 height);
S32 JP2_Block_Array_Delete(JP2_Block_Array **array, JP2_Memory *mem);
S32 JP2_Block_Array_Reset(JP2_Block_Array *a);
S32 JP2_Block_Array_Get_Position(const JP2_Block_Array *a, U32 n, U32 *left, U32 *top, U32 *width, U32 *height);
// The accessors are inline: the packet walk calls them for every code-block of every packet.
inline S32 JP2_Block_Array_Add_Segment_Length(JP2_Block_Array *a, U32 n, U32 s, S32 bytes) {
  a->segments[n * a->slots + s] += bytes;
  return JP2_OK;
}
inline S32 *JP2_Block_Array_Get_Segment_Length_Array(JP2_Block_Array *a, U32 n) { return a->segments + n * a->slots; }
inline U8 JP2_Block_Array_Get_Code_Passes(const JP2_Block_Array *a, U32 n, U32 l) {
  return a->code_passes[n * a->layers + l];
}
inline S32 JP2_Block_Array_Set_Code_Passes(JP2_Block_Array *a, U32 n, U32 l, U32 passes) {
  a->code_passes[n * a->layers + l] = static_cast<U8>(passes);
  return JP2_OK;
}
inline S32 JP2_Block_Array_Add_Code_Length(JP2_Block_Array *a, U32 n, U32 l, S32 bytes) {
  a->code_length[n * a->layers + l] += bytes;
  return JP2_OK;
}
inline S32 JP2_Block_Array_Set_Code_Length(JP2_Block_Array *a, U32 n, U32 l, S32 bytes) {
  a->code_length[n * a->layers + l] = bytes;
  return JP2_OK;
}
inline S32 JP2_Block_Array_Get_Code_Length(const JP2_Block_Array *a, U32 n, U32 l) {
  return a->code_length[n * a->layers + l];
}
inline S32 JP2_Block_Array_Set_Code_Position(JP2_Block_Array *a, U32 n, U32 l, S32 position) {
  a->code_position[n * a->layers + l] = position;
  return JP2_OK;
}
inline S32 JP2_Block_Array_Get_Code_Position(const JP2_Block_Array *a, U32 n, U32 l) {
  return a->code_position[n * a->layers + l];
}
inline S32 JP2_Block_Array_Increment_LBlock(JP2_Block_Array *a, U32 n) {
  ++a->lblock[n];
  return JP2_OK;
}
inline S32 JP2_Block_Array_Reset_LBlock(JP2_Block_Array *a, U32 n) {
  a->lblock[n] = 3;
  return JP2_OK;
}
inline U8 JP2_Block_Array_Get_LBlock(const JP2_Block_Array *a, U32 n) { return a->lblock[n]; }
inline S32 JP2_Block_Array_Add_Passes_Read(JP2_Block_Array *a, U32 n, U32 passes) {
  a->passes_read[n] = static_cast<U8>(a->passes_read[n] + passes);
  return JP2_OK;
}
inline U8 JP2_Block_Array_Get_Passes_Read(const JP2_Block_Array *a, U32 n) { return a->passes_read[n]; }

// ---- packet headers (jp2_adt_packet_decoder) ----
S32 JP2_Packet_Decode_Header(JP2_Precinct *prec, JP2_Memory *mem, S32 bands, S32 layer, S32 term_all, S32 bypass,
                             S32 sop, S32 eph, S32 layers, JP2_Read_Bits *rb);

// ---- dequantisation (jp2d_quant) ----
void JP2_Dequant_Calculate_Step_Sizes(JP2_Image *img, S32 tile);
S32 JP2_Dequant_Block(JP2_Band *band, U32 w, U32 h, U8 *area, S32 irreversible, U32 roi_shift, S32 narrow, S32 half);

// ---- code-block decoding (jp2_adt_ebcot_decoder) ----
// Decodes code-block n of the band into the image's coefficient area and
// dequantises it; 0, or -1 / a read's code when it could not (nothing decoded).
S32 JP2_EBCOT_Decode_Block(JP2_Image *img, const JP2_Tile_Component *tc, JP2_Band *band, U32 n,
                           const U8 *sig_table, U32 layers, JP2_Memory *mem, JP2_Cache *cache);
// Entries a code-block of w x h needs in the coefficient area.
U64 JP2_EBCOT_Area_Entries(U32 w, U32 h);

// ---- band buffers (jp2_adt_band_buffer) ----
struct JP2_Band_Buffer;
S32 JP2_Band_Buffer_New(JP2_Band_Buffer **out, JP2_Memory *mem, JP2_Image *img, U32 tile, U32 comp, U32 res,
                        U32 band, float gain);
S32 JP2_Band_Buffer_Delete(JP2_Band_Buffer **buf, JP2_Memory *mem);
S32 JP2_Band_Buffer_Add_Ref(JP2_Band_Buffer *buf);
U32 JP2_Band_Buffer_Get_Max_Block_Width(const JP2_Band_Buffer *buf);
U32 JP2_Band_Buffer_Get_Max_Block_Height(const JP2_Band_Buffer *buf);
U32 JP2_Band_Buffer_Get_Decode_Left(const JP2_Band_Buffer *buf);
U32 JP2_Band_Buffer_Get_Decode_Right(const JP2_Band_Buffer *buf);
float JP2_Band_Buffer_Get_Gain(const JP2_Band_Buffer *buf);
// Code-blocks decoded so far, for checks of the decode window.
U32 JP2_Band_Buffer_Get_Blocks_Decoded(const JP2_Band_Buffer *buf);
// The next line (32-bit words when the tile-component is wide, else 16-bit),
// null past the band or outside the window; one sample before and after it may be written.
S32 JP2_Band_Buffer_Get_Next_Line(JP2_Band_Buffer *buf, JP2_Decomp *h, void **line);
// Band buffers of every band of every resolution of every component of the
// tile, and the coefficient area for the largest code-block.
S32 JP2_Tile_Allocate_Band_Buffers(JP2_Tile *tile, JP2_Memory *mem, JP2_Image *img, S32 tile_index);
S32 JP2_Tile_Free_Band_Buffers(JP2_Tile *tile, JP2_Memory *mem, JP2_Image *img);

// ---- inverse wavelet (jp2d_wavelet) ----
struct JP2_Wavelet_Decomp;
S32 JP2_Wavelet_Decomp_New(JP2_Wavelet_Decomp **wd, JP2_Memory *mem, JP2_Decomp *h, S32 tile, S32 comp);
S32 JP2_Wavelet_Decomp_Delete(JP2_Wavelet_Decomp **wd, JP2_Memory *mem);
// The next row of the decoded resolution (S16, S32 or float by the path);
// row untouched once every row was handed out.
S32 JP2_Wavelet_Decomp_Next_Line(JP2_Wavelet_Decomp *wd, void **row);
// 0 5/3 in 16 bits, 1 5/3 in 32 bits, 2 9/7 in 16-bit fixed point, 3 9/7 in float.
S32 JP2_Wavelet_Path(const JP2_Tile_Component &tc);
void JP2_Wavelet_Synthesis_1D(void *a, U32 n, U32 d, S32 path);

// ---- output formatting (jp2d_format) ----
S32 JP2_Format_Decomp(JP2_Decomp *h, S32 tile, S32 comp);
// Level shift and clipping of one row of n samples into 32-bit samples.
void JP2_Format_Level_Shift(const JP2_Tile_Component &tc, U8 precision, const void *row, U32 n, S32 *out);
// Clips unless no scaling is set, then converts into the output sample row.
S32 _JP2_Format_Cast_Long(JP2_Decomp *h, S32 *row, U32 n, S32 comp);
U32 JP2_Format_Sample_Bytes(U8 precision);

// ---- region decoding, scaling and writing (jp2d_partial_decoding) ----
S32 JP2_Scale_Set_Factor(JP2_Decomp *h, S32 id, intptr_t f);
// The n input rows lie one after the other, w samples each.
void JP2_Scale_Downwards(const S32 *in, S32 *out, U32 w, U32 n, U32 m, S32 unused, S32 nearest);
void JP2_Scale_Upwards(const S32 *prev, const S32 *next, S32 *out, U32 w, U32 f);
S32 JP2_Clip_and_Write_Decomp_Array(JP2_Decomp *h, const U8 *samples, U32 n, U32 row, U32 column, S32 comp);

// ---- packet walk (jp2d_progression) ----
// One line of the packet walk, for listings and tests.
struct JP2_Packet_Info {
  S32 tile, layer, resolution, component, precinct;
  U32 header_offset, body_offset, bytes;
};
typedef void (*JP2_Packet_Callback)(const JP2_Packet_Info *info, void *param);
S32 JP2_Prog_Decomp_LRCP(JP2_Decomp *h, S32 *done, S32 tile);
S32 JP2_Prog_Decomp_RLCP(JP2_Decomp *h, S32 *done, S32 tile);
S32 JP2_Prog_Decomp_RPCL(JP2_Decomp *h, S32 *done, S32 tile);
S32 JP2_Prog_Decomp_PCRL(JP2_Decomp *h, S32 *done, S32 tile);
S32 JP2_Prog_Decomp_CPRL(JP2_Decomp *h, S32 *done, S32 tile);
S32 _JP2_Prog_Decomp_Packet(JP2_Decomp *h, S32 bands, S32 *bytes, S32 tile);
// Builds the tile's precinct, band and code-block structures and the step sizes.
S32 JP2_Tile_Build_Packet_Structures(JP2_Decomp *h, S32 tile);
S32 JP2_Tile_Free_Packet_Structures(JP2_Decomp *h, S32 tile);
// Reads the tile-part headers, then walks the packets of every tile-part of
// the tile in stream order, reporting each packet read.
S32 JP2_Tile_Read_Packets(JP2_Decomp *h, S32 tile, JP2_Packet_Callback cb, void *param);
// The same for a tile whose tile-parts an earlier walk recorded.
S32 JP2_Tile_Walk_Packets(JP2_Decomp *h, S32 tile, JP2_Packet_Callback cb, void *param);
