// The compiled form of a dBASE expression: typed postfix code over the fields of the open
// tables, with the value stack and work pool its evaluation runs in. The compiler builds it
// once; the evaluator reuses its stack and pool for every evaluation, so an evaluation
// allocates nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tz {

// Type codes of values (the lexer's literal tokens double as the C and N codes).
enum ExprType : std::int32_t {
  kTypeC = 331,
  kTypeN = 332,
  kTypeL = 333,
  kTypeD = 334,
  kTypeM = 335,
};

// Opcodes. Functions carry their keyword token; fetches the field tokens; operators one
// code per combination of operand types.
enum ExprOp : std::int32_t {
  kOpEnd = -1,
  kOpPush = 0,
  kFnAbs = 257,
  kFnAsc = 259,
  kFnAt = 261,
  kFnCdow = 264,
  kFnChr = 266,
  kFnCmonth = 267,
  kFnCtod = 269,
  kFnDate = 270,
  kFnDay = 271,
  kFnDeleted = 272,
  kFnDow = 274,
  kFnDtoc = 275,
  kFnDtos = 277,
  kFnIif = 283,
  kFnInt = 284,
  kFnLeft = 288,
  kFnLen = 289,
  kFnLower = 292,
  kFnLtrim = 293,
  kFnMax = 294,
  kFnMin = 295,
  kFnMod = 296,
  kFnMonth = 297,
  kFnRecno = 300,
  kFnReplicate = 301,
  kFnRight = 302,
  kFnRound = 303,
  kFnRtrim = 305,
  kFnSoundex = 308,
  kFnSpace = 310,
  kFnStr = 311,
  kFnStuff = 312,
  kFnSubstr = 313,
  kFnTrim = 316,
  kFnUpper = 318,
  kFnVal = 319,
  kFnYear = 320,
  // Field fetches of the current area (C, N, L, D, M) and of a named area.
  kOpFetchC = 321,
  kOpFetchN = 322,
  kOpFetchL = 323,
  kOpFetchD = 324,
  kOpFetchM = 325,
  kOpFetchAliasC = 326,
  kOpFetchAliasM = 330,
  kOpAddNN = 347,
  kOpAddND = 348,
  kOpAddDN = 349,
  kOpAddCC = 350,
  kOpSubNN = 351,
  kOpSubDN = 352,
  kOpSubDD = 353,
  kOpSubCC = 354,
  kOpMulNN = 355,
  kOpDivNN = 356,
  kOpPowNN = 357,
  kOpEqNN = 358,
  kOpEqDD = 359,
  kOpEqCC = 360,
  kOpEqLL = 361,
  kOpExactCC = 362,
  kOpInCC = 363,
  kOpGtNN = 364,
  kOpGtDD = 365,
  kOpGtCC = 366,
  kOpLtNN = 367,
  kOpLtDD = 368,
  kOpLtCC = 369,
  kOpNeNN = 370,
  kOpNeDD = 371,
  kOpNeCC = 372,
  kOpNeLL = 373,
  kOpLeNN = 374,
  kOpLeDD = 375,
  kOpLeCC = 376,
  kOpGeNN = 377,
  kOpGeDD = 378,
  kOpGeCC = 379,
  kOpOr = 380,
  kOpAnd = 381,
  kOpNot = 382,
  kOpNeg = 383,
};

struct CodeInstruction {
  std::int32_t Opcode = 0;
  std::int32_t ArgCount = 0;
  std::int32_t OperandType = 0;  // pushes only
  // Push: the real (N, D), the truth value (L) or the literal's index (C).
  // Fetch: the field number (from 1), the area (33 = the current area), and the field's
  // length and name (index into Literals) as compiled, for the blank value and messages.
  double Number = 0;
  std::int32_t Int = 0;
  std::int32_t Area = 0;
  std::int32_t Length = 0;
  std::int32_t NameIndex = 0;
};

// One entry of the value stack. Texts live in the work pool (Offset) or, after a pool
// overflow, are the empty text outside it (Offset = kNoPoolText).
struct StackValue {
  std::int32_t Type = 0;
  double Number = 0;        // N, D
  std::int32_t Logic = 0;   // L
  std::uint32_t Offset = 0; // C, M
  std::uint32_t Length = 0; // C, M: characters before the zero byte
};
inline constexpr std::uint32_t kNoPoolText = 0xFFFFFFFFu;

// A character operand counts up to this many characters; character results are cut to it.
inline constexpr std::uint32_t kMaxText = 255;

struct CompiledExpression {
  std::string Text;
  char ResultType = 'C';
  std::uint16_t Width = 0;
  std::uint8_t Decimals = 0;
  std::vector<CodeInstruction> Code;  // ends with kOpEnd
  std::vector<std::string> Literals;
  std::uint32_t PoolSize = 0;
  // Sized at compilation; never grown by an evaluation.
  std::vector<char> Pool;
  std::uint32_t PoolTop = 0;
  std::vector<StackValue> Stack;
  std::size_t StackTop = 0;  // entries in use
  // Result cells of N, D and L results: valid until the next evaluation.
  double ResultNumber = 0;
  std::int32_t ResultLogic = 0;
};

}  // namespace tz
