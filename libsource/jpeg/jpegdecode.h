/* The C side of the JPEG reader: all libjpeg calls and its longjmp error exit live in
   jpegdecode.c. */
#ifndef QDV_JPEGDECODE_H
#define QDV_JPEGDECODE_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Decodes the open file; a malloc'ed buffer of components x width x height bytes, or NULL (the
   outputs are then untouched). Images of more than a_nMaxBytes bytes are refused. */
unsigned char* QdvJpegDecode(FILE* a_pFile, uint64_t a_nMaxBytes, int* r_pWidth, int* r_pHeight, int* r_pComponents);

#ifdef __cplusplus
}
#endif

#endif
