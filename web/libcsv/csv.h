#pragma once

/* The part of libcsv's interface the list library's CSV reader uses
   (lists/CsvReader.cpp), for the WebAssembly build: Debian ships libcsv for
   the host only. csv.cpp parses as libcsv 3 does without options (not
   strict): blanks around an unquoted field dropped, a field quoted when its
   first character after blanks is a quote, "" a quote inside one, a stray
   quote kept as a character, empty lines not reported. */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct csv_parser {
  int pstate;              /* where in a record the parser is */
  int quoted;              /* the current field is quoted */
  size_t spaces;           /* blanks at the end of the field so far */
  unsigned char* entry_buf;
  size_t entry_pos;        /* the field's length so far */
  size_t entry_size;       /* entry_buf's size */
  int status;
  unsigned char delim_char;
  size_t blk_size;         /* entry_buf grows by this much */
};

#define CSV_SUCCESS 0
#define CSV_ENOMEM 2

int csv_init(struct csv_parser* p, unsigned char options);
void csv_free(struct csv_parser* p);
int csv_error(const struct csv_parser* p);
const char* csv_strerror(int error);
size_t csv_parse(struct csv_parser* p, const void* s, size_t len, void (*cb1)(void*, size_t, void*),
                 void (*cb2)(int, void*), void* data);
void csv_set_delim(struct csv_parser* p, unsigned char c);
void csv_set_blk_size(struct csv_parser* p, size_t size);

#ifdef __cplusplus
}
#endif
