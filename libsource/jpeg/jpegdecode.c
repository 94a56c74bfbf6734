/* JPEG decoding through libjpeg. libjpeg's fatal errors leave through the error manager's exit,
   which here lets the library print its message and then jumps back to QdvJpegDecode; that is
   why this unit is C: the jump crosses no destructor. Everything the jump must find intact lives
   in the error record and is volatile. */
#include "jpegdecode.h"

#include <setjmp.h>
#include <stdlib.h>

#include <jpeglib.h>
#include <jerror.h>

struct QdvJpegError {
    struct jpeg_error_mgr m_mgr; /* first, so the library's pointer is also ours */
    jmp_buf m_jump;
    unsigned char* volatile m_pBuffer;
};

static void QdvJpegErrorExit(j_common_ptr a_pInfo)
{
    struct QdvJpegError* l_pError = (struct QdvJpegError*)a_pInfo->err;
    (*a_pInfo->err->output_message)(a_pInfo);
    longjmp(l_pError->m_jump, 1);
}

/* libjpeg only warns where the compressed data ends early, and then decodes the rest of the
   picture from nothing: a few hundred bytes that declare a picture of a hundred million pixels
   take minutes. Data that is not there is a corrupt file, so that warning ends the decode as an
   error does; the library's other warnings (and its trace messages) go as they always go. */
static void QdvJpegEmitMessage(j_common_ptr a_pInfo, int a_nLevel)
{
    if (a_nLevel < 0 && a_pInfo->err->msg_code == JWRN_JPEG_EOF) {
        QdvJpegErrorExit(a_pInfo);
    }
    if (a_nLevel < 0) {
        if (a_pInfo->err->num_warnings == 0 || a_pInfo->err->trace_level >= 3) {
            (*a_pInfo->err->output_message)(a_pInfo);
        }
        a_pInfo->err->num_warnings++;
    } else if (a_pInfo->err->trace_level >= a_nLevel) {
        (*a_pInfo->err->output_message)(a_pInfo);
    }
}

/* The bytes of the file from where the reader stands to its end; 0 where that is unknown. */
static uint64_t QdvJpegBytesLeft(FILE* a_pFile)
{
    long l_nHere = ftell(a_pFile);
    long l_nEnd;
    if (l_nHere < 0 || fseek(a_pFile, 0, SEEK_END) != 0) {
        return 0;
    }
    l_nEnd = ftell(a_pFile);
    if (fseek(a_pFile, l_nHere, SEEK_SET) != 0 || l_nEnd < l_nHere) {
        return 0;
    }
    return (uint64_t)(l_nEnd - l_nHere);
}

unsigned char* QdvJpegDecode(FILE* a_pFile, uint64_t a_nMaxBytes, int* r_pWidth, int* r_pHeight, int* r_pComponents)
{
    struct jpeg_decompress_struct l_info;
    struct QdvJpegError l_error;
    uint64_t l_nRowBytes;
    uint64_t l_nBytes;
    uint64_t l_nBlocks;
    uint64_t l_nFileBytes = QdvJpegBytesLeft(a_pFile);
    int c;

    l_info.err = jpeg_std_error(&l_error.m_mgr);
    l_error.m_mgr.error_exit = QdvJpegErrorExit;
    l_error.m_mgr.emit_message = QdvJpegEmitMessage;
    l_error.m_pBuffer = NULL;
    if (setjmp(l_error.m_jump)) {
        free(l_error.m_pBuffer);
        jpeg_destroy_decompress(&l_info);
        return NULL;
    }
    jpeg_create_decompress(&l_info);
    jpeg_stdio_src(&l_info, a_pFile);
    jpeg_read_header(&l_info, TRUE);

    /* The size the header declares is checked before the decoder allocates for it (a progressive
       image's coefficients are held whole): the picture must fit the limit, and with Huffman
       coding every 8 x 8 block of every component costs at least one bit of the file. */
    l_nBytes = (uint64_t)l_info.image_width * (uint64_t)l_info.image_height * (uint64_t)l_info.num_components;
    if (l_nBytes == 0 || l_nBytes > a_nMaxBytes) {
        jpeg_destroy_decompress(&l_info);
        return NULL;
    }
    l_nBlocks = 0;
    for (c = 0; c < l_info.num_components; ++c) {
        const jpeg_component_info* l_pComp = &l_info.comp_info[c];
        uint64_t l_nWide = ((uint64_t)l_info.image_width * (uint64_t)l_pComp->h_samp_factor + (uint64_t)l_info.max_h_samp_factor * 8 - 1) /
                           ((uint64_t)l_info.max_h_samp_factor * 8);
        uint64_t l_nHigh = ((uint64_t)l_info.image_height * (uint64_t)l_pComp->v_samp_factor + (uint64_t)l_info.max_v_samp_factor * 8 - 1) /
                           ((uint64_t)l_info.max_v_samp_factor * 8);
        l_nBlocks += l_nWide * l_nHigh;
    }
    if (!l_info.arith_code && l_nFileBytes != 0 && l_nBlocks > l_nFileBytes * 8) {
        jpeg_destroy_decompress(&l_info);
        return NULL;
    }
    jpeg_start_decompress(&l_info);

    l_nRowBytes = (uint64_t)l_info.output_width * (uint64_t)l_info.output_components;
    l_nBytes = l_nRowBytes * l_info.output_height;
    if (l_nBytes == 0 || l_nBytes > a_nMaxBytes) {
        jpeg_destroy_decompress(&l_info);
        return NULL;
    }
    l_error.m_pBuffer = (unsigned char*)malloc((size_t)l_nBytes);
    if (l_error.m_pBuffer == NULL) {
        jpeg_destroy_decompress(&l_info);
        return NULL;
    }
    while (l_info.output_scanline < l_info.output_height) {
        JSAMPROW l_pRow = l_error.m_pBuffer + (size_t)l_info.output_scanline * (size_t)l_nRowBytes;
        jpeg_read_scanlines(&l_info, &l_pRow, 1);
    }
    jpeg_finish_decompress(&l_info);
    *r_pWidth = (int)l_info.output_width;
    *r_pHeight = (int)l_info.output_height;
    *r_pComponents = l_info.output_components;
    jpeg_destroy_decompress(&l_info);
    return l_error.m_pBuffer;
}
