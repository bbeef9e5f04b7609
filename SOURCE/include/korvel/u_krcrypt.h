// Security of the autopilot link: the built-in authentication key, the data
// key and chaining block of the encrypted bodies, the authentication answer
// and the encrypting (de)serializer of DT_KORVEL_COMMAND and DT_KRVL_U_WAKELINE.
// Only the link task calls these.
#pragma once

#include "korvel/t_korvel_msgs.h"
#include "network/datatype.h"
#include "types.h"

// Derives the authentication key from its stored form and its schedules.
void U_KRCRYPT_vInit(void);
void U_KRCRYPT_vSetDataKey(U8 *au8DataKey);
void U_KRCRYPT_vSetIVector(U8 *pIVector);
// The challenge encrypted under the data key (may work in place).
void U_KRCRYPT_vCalculateResponse(U8 *pu8Resp, U8 *pu8Chal);
// The 48 bytes in place, chained from a zero block, under the authentication key.
void U_KRCRYPT_vEncryptAuth(KRCRYPT_AUTH *pChal);
void U_KRCRYPT_vDecryptAuth(KRCRYPT_AUTH *pChal);
// Chained from a zero block over (len + 15) / 16 blocks, in place.
void U_KRCRYPT_vChainEncrypt(void *pvData, U32 u32DataLen, const U32 *rk, int nrounds);
void U_KRCRYPT_vChainDecrypt(void *pvData, U32 u32DataLen, const U32 *rk, int nrounds);
// The authentication exchange on a received block: opens it, takes its data
// key and chaining block, answers the challenge, counts the random word up
// and closes it again for the reply.
void U_KRCRYPT_vAnswerAuth(KRCRYPT_AUTH *pAuth);
// TRUE once an authentication has set a data key.
BOOLEAN U_KRCRYPT_bHasDataKey(void);

int U_KRCRYPT_nGmsgSerializer(void *pvStruct, void **ppvSerialized, int *pnRemaining, int *pnSize,
                              const G_DATA_TYPE *pDataType);
int U_KRCRYPT_nGmsgDeserializer(void **ppvStruct, void *pvSerialized, int *pnRemaining, int *pnSize,
                                const G_DATA_TYPE *pDataType);
int U_KRCRYPT_nGmsgLength(void *pvStruct, const G_DATA_TYPE *pDataType);
int U_KRCRYPT_nGmsgAlignment(ALIGN_TYPE eAlignType, const G_DATA_TYPE *pDataType);
int U_KRCRYPT_nGmsgDeallocator(void *pvStruct, BOOLEAN bTypeAllocated, const G_DATA_TYPE *pDataType);

// Wire length of the envelope around an inner encoding of L bytes.
constexpr int U_KRCRYPT_nEnvelopeLength(int nInner) { return (nInner + 33) & ~15; }
