// The format stack: font levels pushed by FONT and the headings, so that
// closing one restores the level in force before it.
#include "html/htmlr.h"
#include "www/htwww.h"

namespace {
constexpr unsigned kBaseLevel = 3;

bool isHeading(int element) { return element >= HTML_H1 && element <= HTML_H6; }
unsigned markOf(int element) { return isHeading(element) ? HT_STACK_HEADING : 0u; }
}  // namespace

void ht_initFormatStack(FORMAT_STACK *stack) {
  stack->stack[0] = kBaseLevel;
  stack->top = 1;
  stack->size = 0;
}

BOOLEAN ht_formatStackPUSH(FORMAT_STACK *stack, unsigned level, int element) {
  if (stack->top < 0 || stack->top >= HT_FORMAT_STACK_SIZE) return FALSE;
  stack->stack[stack->top++] = (level & HT_FONT_LEVEL_MASK) | markOf(element);
  return TRUE;
}

BOOLEAN ht_formatStackPOP(FORMAT_STACK *stack, unsigned *level, int element) {
  if (stack->top <= 0 || stack->top > HT_FORMAT_STACK_SIZE) return FALSE;
  const int top = stack->top - 1;
  if (level != nullptr) *level = stack->stack[top] & HT_FONT_LEVEL_MASK;
  const unsigned mark = markOf(element);
  // The entry of the closed element's kind nearest the top goes; entries of
  // the other kind above it stay in their order.
  for (int i = top; i >= 0; --i) {
    if ((stack->stack[i] & HT_STACK_HEADING) == mark) {
      for (int j = i; j < top; ++j) stack->stack[j] = stack->stack[j + 1];
      stack->top = top;
      break;
    }
  }
  return TRUE;
}

void ht_formatStackPEEK(const FORMAT_STACK *stack, unsigned *level) {
  if (level == nullptr) return;
  if (stack->top <= 0 || stack->top > HT_FORMAT_STACK_SIZE) {
    *level = kBaseLevel;
    return;
  }
  *level = stack->stack[stack->top - 1] & HT_FONT_LEVEL_MASK;
}
