// Dispatch through a message map: the first matching row, else the default;
// unhandled requests and bodies that do not decode are answered with status 2.
#include <gtest/gtest.h>

#include <vector>

#include "network/gmsg.h"
#include "network_test_util.h"

namespace {

std::vector<U32> s_statusReplies;
int s_handled = 0;
BOOLEAN s_answer = TRUE;

BOOLEAN Handler(MBOX, GMSG_INFO *pMsgInfo, void *, void *) {
  ++s_handled;
  EXPECT_NE(pMsgInfo->pStructMsg, nullptr);
  return s_answer;
}

const GMSG_MAP_INFO kMap[] = {
    {GMSG_ID_TEST, Handler, &DT_GMSG_STATUS, nullptr, nullptr},
    {0, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

// The status reply of the client calls, recorded.
BOOLEAN U_GMSG_bReplyWithStatus(MBOX, GMSG_INFO *, U32 u32MsgStatus) {
  s_statusReplies.push_back(u32MsgStatus);
  return TRUE;
}

namespace {

// A received message as the socket layer hands it over: header and body in one block.
GMSG_INFO Received(GMSG_ID_TYPE id, U32 flags, const std::vector<U8> &body) {
  GMSG_STATUS unused{0, 0, 0};
  GMSG_INFO built;
  EXPECT_TRUE(GMSG_bCompose(&built, nullptr, nullptr, id, &DT_GMSG_STATUS, &unused, 0, 0, flags, FALSE, 0));
  std::copy(body.begin(), body.end(), static_cast<U8 *>(built.pRawMsg));
  built.pMsgHeader->u32MsgSize = static_cast<U32>(body.size());
  built.pDataType = nullptr;
  built.pStructMsg = nullptr;
  built.bReceived = TRUE;
  return built;
}

const std::vector<U8> kStatusBody = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0};

TEST(GmsgDispatchTest, EachMessageReachesItsRowOrTheDefaultAndUnhandledRequestsGetStatusTwo) {
  struct ROW {
    GMSG_ID_TYPE id;
    U32 flags;
    std::vector<U8> body;
    BOOLEAN answer;
    int handled;
    size_t replies;
  } rows[] = {
      {GMSG_ID_TEST, GMSG_FLAG_REQUEST, kStatusBody, TRUE, 1, 0},         // handled
      {GMSG_ID_TEST, GMSG_FLAG_REQUEST, kStatusBody, FALSE, 1, 1},        // refused request
      {GMSG_ID_TEST, 0, kStatusBody, FALSE, 1, 0},                        // refused plain message: log only
      {0, GMSG_FLAG_REQUEST, {}, TRUE, 0, 1},                             // id 0: default row
      {GMSG_ID_NOTIFY, GMSG_FLAG_REQUEST, {}, TRUE, 0, 1},                // no row
      {GMSG_ID_NOTIFY, 0, {}, TRUE, 0, 0},                                // no row, plain
      {0x1D0001, GMSG_FLAG_REQUEST, {}, TRUE, 0, 1},                      // class 29: no name
      {GMSG_ID_TEST, GMSG_FLAG_REQUEST, {1, 0, 0, 0, 2, 0}, TRUE, 0, 1},  // body ends early
      {GMSG_ID_TEST,
       GMSG_FLAG_REQUEST,
       {9, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0},
       TRUE,
       0,
       1},  // unknown version
  };
  GMSG_MAILBOX mailbox = Mailbox(kMap);
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.id);
    s_statusReplies.clear();
    s_handled = 0;
    s_answer = row.answer;
    GMSG_INFO info = Received(row.id, row.flags, row.body);
    EXPECT_TRUE(GMSG_bHandleMsg(&mailbox, &info));
    EXPECT_EQ(s_handled, row.handled);
    EXPECT_EQ(s_statusReplies.size(), row.replies);
    if (!s_statusReplies.empty()) {
      EXPECT_EQ(s_statusReplies[0], GMSG_STATUS_UNHANDLED);
    }
    GMSG_bFree(&info);
  }
}

}  // namespace
