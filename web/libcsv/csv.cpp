/*
 * Splits CSV bytes into fields and rows through a caller's two callbacks: cb1 gets each field's
 * bytes and length, cb2 the terminator that ended a row. csv_parse walks the bytes through four
 * states kept in csv_parser, so a field or row may run across several calls, and entry_buf gathers
 * the current field. csv_init must come first and csv_free last, and csv_error reads the status
 * csv_parse leaves.
 */
#include "csv.h"

#include <cstdlib>
#include <cstring>

namespace {

// RowNotBegun and FieldNotBegun differ only on a line end: the first ignores it, so an empty line
// reports nothing, and the second submits an empty last field.
enum : int { RowNotBegun, FieldNotBegun, FieldBegun, FieldMightHaveEnded };

constexpr unsigned char Quote = '"';

bool IsSpace(unsigned char C) { return C == ' ' || C == '\t'; }
bool IsTerm(unsigned char C) { return C == '\r' || C == '\n'; }

// Room for one more byte in the field; false when there is no memory.
bool Reserve(csv_parser* P) {
  if (P->entry_pos < P->entry_size)
    return true;
  // After csv_init, entry_buf is null and entry_size is 0, so the first byte allocates blk_size
  // (128) bytes; realloc of null acts as malloc.
  const size_t Size = P->entry_size + P->blk_size;
  auto* Buffer = static_cast<unsigned char*>(std::realloc(P->entry_buf, Size));
  if (!Buffer)
    return false;
  P->entry_buf = Buffer;
  P->entry_size = Size;
  return true;
}

} // namespace

extern "C" {

int csv_init(csv_parser* p, unsigned char /*options*/) {
  std::memset(p, 0, sizeof *p);
  p->pstate = RowNotBegun;
  p->delim_char = ',';
  p->blk_size = 128;
  return 0;
}

void csv_free(csv_parser* p) {
  std::free(p->entry_buf);
  p->entry_buf = nullptr;
  p->entry_size = p->entry_pos = 0;
}

int csv_error(const csv_parser* p) { return p->status; }

const char* csv_strerror(int error) {
  return error == CSV_ENOMEM ? "out of memory while increasing buffer size" : "success";
}

void csv_set_delim(csv_parser* p, unsigned char c) { p->delim_char = c; }
void csv_set_blk_size(csv_parser* p, size_t size) { p->blk_size = size; }

size_t csv_parse(csv_parser* p, const void* s, size_t len, void (*cb1)(void*, size_t, void*), void (*cb2)(int, void*),
                 void* data) {
  const auto* Bytes = static_cast<const unsigned char*>(s);
  const unsigned char Delim = p->delim_char;
  const auto SubmitField = [&] {
    // The trailing blanks of an unquoted field are counted in spaces and cut here, so a, blank,
    // blank gives a.
    if (!p->quoted)
      p->entry_pos -= p->spaces;
    if (cb1)
      cb1(p->entry_buf, p->entry_pos, data);
    p->pstate = FieldNotBegun;
    p->entry_pos = p->spaces = 0;
    p->quoted = 0;
  };
  const auto SubmitRow = [&](unsigned char C) {
    if (cb2)
      cb2(C, data);
    p->pstate = RowNotBegun;
    p->entry_pos = p->spaces = 0;
    p->quoted = 0;
  };
  for (size_t Pos = 0; Pos < len; ++Pos) {
    const unsigned char C = Bytes[Pos];
    // Each byte appends at most one byte, so room is made before any state is looked at; on
    // failure the count of bytes consumed comes back, less than len.
    if (!Reserve(p)) {
      p->status = CSV_ENOMEM;
      return Pos;
    }
    switch (p->pstate) {
    case RowNotBegun:
    case FieldNotBegun:
      if (IsSpace(C) && C != Delim) {
      } else if (IsTerm(C)) {
        if (p->pstate == FieldNotBegun) {
          SubmitField();
          SubmitRow(C);
        }
      } else if (C == Delim) {
        SubmitField();
      } else if (C == Quote) {
        p->pstate = FieldBegun;
        p->quoted = 1;
      } else {
        p->pstate = FieldBegun;
        p->quoted = 0;
        p->entry_buf[p->entry_pos++] = C;
      }
      break;
    case FieldBegun:
      if (C == Quote) {
        // The quote is stored as well and cut once the field ends, since it may instead be the
        // first of a doubled pair.
        p->entry_buf[p->entry_pos++] = C;
        if (p->quoted)
          p->pstate = FieldMightHaveEnded;
        else
          p->spaces = 0;
      } else if (C == Delim && !p->quoted) {
        SubmitField();
      } else if (IsTerm(C) && !p->quoted) {
        SubmitField();
        SubmitRow(C);
      } else if (!p->quoted && IsSpace(C)) {
        p->entry_buf[p->entry_pos++] = C;
        ++p->spaces;
      } else {
        p->entry_buf[p->entry_pos++] = C;
        p->spaces = 0;
      }
      break;
    case FieldMightHaveEnded:
      // After a quote in a quoted field: its end, a doubled quote, or a
      // stray quote that stays in the field.
      if (C == Delim) {
        // Cuts the blanks after the closing quote and the quote itself: for quote, x, quote,
        // blank, then a delimiter, the buffer holds 3 bytes, and 3 - 2 leaves x.
        p->entry_pos -= p->spaces + 1;
        SubmitField();
      } else if (IsTerm(C)) {
        p->entry_pos -= p->spaces + 1;
        SubmitField();
        SubmitRow(C);
      } else if (IsSpace(C)) {
        p->entry_buf[p->entry_pos++] = C;
        ++p->spaces;
      } else if (C == Quote) {
        if (p->spaces) {
          p->entry_buf[p->entry_pos++] = C;
          p->spaces = 0;
        } else {
          // A doubled quote: the first one, already stored, stays as the field's quote character,
          // and the field goes on.
          p->pstate = FieldBegun;
        }
      } else {
        p->entry_buf[p->entry_pos++] = C;
        p->pstate = FieldBegun;
        p->spaces = 0;
      }
      break;
    default:
      break;
    }
  }
  return len;
}

} // extern "C"
