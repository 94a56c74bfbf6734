/* JPEG decoding through libjpeg. libjpeg's fatal errors leave through the error manager's exit,
   which here lets the library print its message and then jumps back to QdvJpegDecode; that is
   why this unit is C: the jump crosses no destructor. Everything the jump must find intact lives
   in the error record and is volatile. */
#include "jpegdecode.h"

#include <setjmp.h>
#include <stdlib.h>

#include <jpeglib.h>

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

unsigned char* QdvJpegDecode(FILE* a_pFile, uint64_t a_nMaxBytes, int* r_pWidth, int* r_pHeight, int* r_pComponents)
{
    struct jpeg_decompress_struct l_info;
    struct QdvJpegError l_error;
    uint64_t l_nRowBytes;
    uint64_t l_nBytes;

    l_info.err = jpeg_std_error(&l_error.m_mgr);
    l_error.m_mgr.error_exit = QdvJpegErrorExit;
    l_error.m_pBuffer = NULL;
    if (setjmp(l_error.m_jump)) {
        free(l_error.m_pBuffer);
        jpeg_destroy_decompress(&l_info);
        return NULL;
    }
    jpeg_create_decompress(&l_info);
    jpeg_stdio_src(&l_info, a_pFile);
    jpeg_read_header(&l_info, TRUE);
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
