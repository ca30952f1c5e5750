// libFuzzer target for tarn's count of a JPEG's scans: each input is a JPEG file's bytes,
// counted by tarn's header reader and by libjpeg itself.
//
// libjpeg's count is the number of scans it starts on the same bytes, read from memory as the
// decoder's source reads them (the end-of-image marker inserted where the bytes end): its
// header read, then every scan consumed in buffered-image mode up to the first error, the end of
// the image or one scan over tarn's limit. tarn refuses a JPEG of more scans than its limit
// before it is decoded, so its count may never fall short of libjpeg's (the limit walked
// around); where libjpeg reaches the end of the image without an error, the two are the same.
// Both are compared up to that one scan over the limit.
//
// Frames over a cap of pixels are skipped, so that an input's scans take little time:
// TARN_FUZZ_PIXELS sets it (default 1024 x 1024).
#include "tarn_internal.h"

#include <jpeglib.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

// The largest frame whose scans are counted, in pixels.
static uint64_t pixelCap = 1024 * 1024;
// The count at which both stop: one over tarn's limit.
static const int scanCap = tarn_jpegScanLimit + 1;

// An error manager that returns to the count instead of ending the process.
struct CountError {
    jpeg_error_mgr manager;
    jmp_buf escape;
};

static void leaveCount(j_common_ptr cinfo) {
    longjmp(((CountError*)cinfo->err)->escape, 1);
}

static void sayNothing(j_common_ptr) {}

// What libjpeg made of the bytes.
struct LibjpegScans {
    bool counted; // false: the frame is over the cap, nothing compared
    bool failed;  // libjpeg stopped with an error
    int scans;    // scans started, at most scanCap
};

// Counts the scans libjpeg starts on the bytes, as the decoder runs it (R, G, B output, or
// CMYK for four components).
static LibjpegScans libjpegScans(const uint8_t* data, size_t size) {
    LibjpegScans result = {true, false, 0};
    jpeg_decompress_struct cinfo;
    CountError error;
    cinfo.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leaveCount;
    error.manager.output_message = sayNothing;
    jpeg_create_decompress(&cinfo);
    if (setjmp(error.escape)) {
        result.failed = true;
        result.scans = cinfo.input_scan_number < scanCap ? cinfo.input_scan_number : scanCap;
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    jpeg_mem_src(&cinfo, data, (unsigned long)size);
    jpeg_read_header(&cinfo, TRUE);
    if ((uint64_t)cinfo.image_width * cinfo.image_height > pixelCap) {
        result.counted = false;
        jpeg_destroy_decompress(&cinfo);
        return result;
    }
    cinfo.out_color_space = cinfo.num_components == 4 ? JCS_CMYK : JCS_RGB;
    cinfo.buffered_image = TRUE;
    jpeg_start_decompress(&cinfo);
    while (cinfo.input_scan_number < scanCap && jpeg_consume_input(&cinfo) != JPEG_REACHED_EOI) {
    }
    result.scans = cinfo.input_scan_number < scanCap ? cinfo.input_scan_number : scanCap;
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// Ends the run with a report the fuzzer records as a crash.
static void fail(const char* what, int tarn, const LibjpegScans& libjpeg) {
    fprintf(stderr, "scan count: %s (tarn %d, libjpeg %d%s)\n", what, tarn, libjpeg.scans,
            libjpeg.failed ? ", stopped by an error" : "");
    abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* pixels = getenv("TARN_FUZZ_PIXELS");
    if (pixels != NULL && atoll(pixels) > 0) {
        pixelCap = (uint64_t)atoll(pixels);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) {
        return 0; // libjpeg's first marker must be SOI, as tarn's kind of a JPEG says
    }
    LibjpegScans libjpeg = libjpegScans(data, size);
    if (!libjpeg.counted) {
        return 0;
    }
    TarnPictureHeader header;
    tarn_readPictureHeader(TARN_PICTURE_JPEG, data, size, &header);
    int tarn = header.scans < scanCap ? header.scans : scanCap;
    if (tarn < libjpeg.scans) {
        fail("tarn counts fewer scans than libjpeg decodes", tarn, libjpeg);
    }
    if (!libjpeg.failed && tarn != libjpeg.scans) {
        fail("tarn counts more scans than libjpeg, which read the whole picture", tarn, libjpeg);
    }
    return 0;
}
