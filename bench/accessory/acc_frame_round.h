// One round trip of the accessory bus as the bus task does it, for the
// benchmarks: a request formatted into its text, then a reply's text received
// character by character through the receiver and converted back.
#pragma once

#include <benchmark/benchmark.h>

#include <vector>

#include "accessory/u_accessory.h"
#include "t_acc_comm_private.h"

class AccFrameRound {
 public:
  // reply: the reply's bytes with its LRC last; address: who answers.
  AccFrameRound(const std::vector<U8> &reply, U8 address) : address_(address), out_(64) {
    inLength_ = T_ACC_COMM_u32FormatTx(reply.data(), static_cast<U32>(reply.size() - 1), in_);
    m_.pu8Receive = out_.data();
    m_.u32RxCount = static_cast<U32>(out_.size());
  }
  // rounds requests out and replies in; how many replies came in whole.
  U32 Run(const U8 *pu8Request, U32 u32RequestBytes, int rounds) {
    U32 good = 0;
    for (int i = 0; i < rounds; ++i) {
      benchmark::DoNotOptimize(T_ACC_COMM_u32FormatTx(pu8Request, u32RequestBytes, text_));
      ACC_COMM_ERROR outcome = ERROR_NO_ERROR;
      for (U32 k = 0; k < inLength_; ++k)
        if (T_ACC_COMM_bRxChar(in_[k], &outcome) && T_ACC_COMM_vRxFinish(&m_, address_, outcome) == ERROR_NO_ERROR)
          ++good;
    }
    benchmark::DoNotOptimize(out_.data());
    return good;
  }

 private:
  U8 address_;
  std::vector<U8> out_;
  U8 text_[ACC_COMM_TEXT_SIZE];
  U8 in_[ACC_COMM_TEXT_SIZE];
  U32 inLength_ = 0;
  MSG_SEND_2_ACCESSORY m_{};
};
