// Accessories on a simulated bus line, written from the frame format alone:
// each address has a bank of registers and answers the read and write frames
// the bus task sends; a script of faults spoils the next replies. The replies
// go into the serial channel's receive ring in batches, one batch per wait of
// the bus task, and the simulated clock moves on with every wait, so that no
// test waits in real time.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "types.h"

enum class SIM_FAULT {
  NONE,
  SILENT,         // no reply
  BAD_LRC,        // the check byte one off
  LOWER_CASE,     // the digits in lower case
  OTHER_ADDRESS,  // first a reply from address + 2, then silence
  ZERO_COUNT,     // a function-3 reply with byte count 0
  RESTART,        // half a reply, then ':' and the whole reply
  EXCEPTION,      // exception code 2 instead of the answer
  CHATTER,        // characters for ever, never a complete frame
  NOISE_FIRST,    // line noise and a stray CR before the reply
};

// The accessory's side of a firmware download: it takes the program-mode
// write (register 5) and the code blocks (register 16) and checks each
// block's sequence, size and bytes, and block 0's first word, against the
// image it was given. A block that fails a check is refused with an
// exception and noted in problems.
struct DownloadReceiver {
  std::vector<U8> image;
  bool bLittleEndian = true;
  bool programMode = false;
  bool ended = false;    // the block with bit 15 set came
  U16 lastSequence = 0;  // without bit 15
  U32 lastBytes = 0;     // image bytes in the last block taken
  U32 dataBlocks = 0;    // full blocks after block 0
  U32 repeats = 0;       // blocks sent again after a lost reply
  std::vector<U8> got;   // the image as received, in image order
  std::vector<std::string> problems;

  // The reply to a preset-multiple-registers request (address byte first).
  std::vector<U8> Take(const std::vector<U8> &req);

 private:
  std::string Check(const std::vector<U8> &req);
  U16 lastRaw_ = 0;
};

class AccessorySim {
 public:
  // Registers of an accessory at an address (it answers only when it has some).
  std::map<U8, std::vector<U16>> banks;
  // Faults for the next replies, first first; NONE when the script is empty.
  std::deque<SIM_FAULT> faults;
  // Every request text as the unit wrote it.
  std::vector<std::string> heard;
  std::vector<S32> sleeps;
  U32 u32NowMs = 0;
  U32 u32WaitsAnswered = 0;

  // An accessory of the common registers: type, versions, its address, the
  // attention word and its 12-character name.
  void AddAccessory(U8 address, U16 type, const std::string &name, U16 attention = 0);

  // The barometer at address 1: the common registers, then 14 the time to its
  // next sample (units of 16 s), 15 its status (self-test byte high, 0x80
  // trending), 16 the newest sample and 17-39 its history (tenths of a
  // millibar, newest first); writes are stored like any other.
  void AddBarometer(U16 u16NextSample, U16 u16Status, const std::vector<U16> &history);

  // A download receiver at an address for an image; it answers the writes of
  // a download before the address's registers do.
  DownloadReceiver &AddDownloadReceiver(U8 address, const std::vector<U8> &image, bool bLittleEndian = true);
  std::map<U8, DownloadReceiver> receivers;

  // Answers every whole frame of the unit's output text given so far (from
  // where the last call stopped) and returns the reply frames, in order: for
  // a simulator on a real line, outside the bus task's seams.
  std::string AnswerText(const std::string &written);

  // The seams of the bus task, aimed at the simulator in place.
  void Install();
  static void Uninstall();

  // A frame as an accessory writes it: ':', upper-case digits, LRC, CR LF.
  static std::string Frame(const std::vector<U8> &bytes);
  // The binary reply the bank gives to a request (empty for none).
  std::vector<U8> Answer(const std::vector<U8> &request);

 private:
  friend struct SimSeams;
  void OnWrite(const std::string &text);
  S32 OnWait(S32 ticks);
  std::deque<std::string> batches_;
  size_t textAt_ = 0;
  bool chatter_ = false;
};

// The gateway accessory that links two units, as the units expect it to
// behave: one register store per unit; a unit reads what the other unit
// wrote at the same register, except the attention words (4, 67 to 72),
// which are the reader's own and are cleared by writing the bits back. A
// host status or data request write raises 0x0005 / 0x0009 in the other
// unit's attention word; the sensor blocks (800, 880, 896) are read with the
// writer's alarm halves crossed, and an alarm or cancel written there raises
// the reader's depth (72) or temperature (71) attention; a downrigger
// configuration (562 + 17k), command (718) or zone alarm (719) written
// raises the reader's downrigger attention (69); 165 written to
// register 7 resets the accessory
// (0x8001 raised for the unit that wrote it). Registers 0 to 2 give the
// unit type (0 to unit 0, 1 to unit 1) and the firmware version.
//
// Its navigation area keeps one store of shared waypoints for both units:
// the storage block (48-61: sequence number, stored counts, the other unit's
// counts, hash entries, tracked changes), this unit's mode at 64 (learnt from
// the mode bits of the host status each unit writes at 65, unknown until
// then), the waypoint and command blocks 368-377 and the route messages
// 384-559 (read by the other unit with the link's sequence and counts put in
// front where the link adds them), the link's waypoints by slot (0x1000 + n,
// 0x3000 + i), both tracking lists (0x5000, 0x5F00) and both hash tables
// (0x6000, 0x6F00). A block written raises its bit of the other unit's
// navigation attention (70, with 0x000D in its word 4: routes when their
// status message comes), and a change of the store raises 0x0201 there and
// moves the sequence number on.
class GatewayPeer {
 public:
  static constexpr unsigned kRegisters = 1024;
  explicit GatewayPeer(U16 u16Version = 4900);
  U16 u16Version;
  U32 resets = 0;
  std::vector<U16> store[2];   // what each unit wrote
  std::vector<U16> attn[2];    // each unit's attention words, by register
  // The binary reply (no LRC) to unit 0 or 1's request; empty for none.
  std::vector<U8> Answer(int unit, const std::vector<U8> &request);
  // The firmware mode: the accessory asks for firmware (version 0xFFFF)
  // and checks each block of the download against image; once the last
  // block is in, it reports the version it was given.
  DownloadReceiver &ExpectFirmware(const std::vector<U8> &image, U16 u16NewVersion);
  std::vector<DownloadReceiver> download;  // one receiver in the firmware mode
  U16 u16NewVersion = 0;
  // Every whole frame of unit 0 or 1's output text given so far (from where
  // the last call for that unit stopped) answered: for units on real lines.
  std::string AnswerText(int unit, const std::string &written);
  std::vector<std::string> heard[2];  // each unit's request texts

  // The navigation area (above).
  U32 navSequence = 1;
  std::vector<std::vector<U16>> navWaypoints;  // 15-register blocks by link slot; empty: a free slot
  std::vector<std::vector<U16>> navRoutes;     // route headers (17 registers) by link slot; empty: free
  // The messages of each stored route as its writer sent them (header, point
  // messages, status message), read back by slot at 0x2000 + 32n + k (n from
  // 1) and 0x4000 + 32i + k (i from 0).
  std::vector<std::vector<std::vector<U16>>> navRouteMessages;
  // Items deleted while tracking was on stay readable at their tracked slot.
  std::map<size_t, std::vector<U16>> navWaypointsGone;
  std::map<size_t, std::vector<std::vector<U16>>> navRoutesGone;
  std::vector<U8> navWaypointTracking;         // by link slot: 0, 1 added, 2 deleted, 8 untouched
  std::vector<U8> navRouteTracking;            // the same for the route slots
  bool navTracking = false;
  U16 navMode[2] = {5, 5};                     // NAVLINK_CONNECT_UNKNOWN until a unit says
  std::map<unsigned, std::vector<U16>> navBlock[2];  // what each unit last wrote at a block's first register
  U16 NavStored(bool bRoutes) const;
  static U16 u16BlockHash(const std::vector<U16> &regs);

 private:
  std::vector<U8> NavAnswer(int unit, const std::vector<U8> &request);
  void NavStoreChanged(int writer);
  void RemoveWaypointSlot(size_t i);
  void RemoveRouteSlot(size_t i);
  size_t textAt_[2] = {0, 0};
};
