/*
 * Turns pictures into JPEG bytes and back, entirely in memory, one scanline at a time. Encode
 * compresses the rows of a Picture into a buffer that libjpeg allocates, then copies it into a
 * vector. Decode fills a tightly packed RGB image and routes libjpeg's errors through
 * StrictErrors, so fatal errors and warnings alike end in false, a message and an empty image.
 */
#include "JpegCodec.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace twinsight::studio {

namespace {

// libjpeg reports fatal errors through error_exit, which must not return:
// it jumps back to the decode call. Warnings (such as a premature end of
// the data, which libjpeg would otherwise pad with grey) are remembered and
// turn the decode into a failure.
struct StrictErrors {
    // Must stay the first member: libjpeg only knows the address of base, and the handlers cast it
    // back to the whole struct.
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool warned;
};

void OnError(j_common_ptr info) {
    auto* e = reinterpret_cast<StrictErrors*>(info->err);
    (*info->err->format_message)(info, e->message);
    longjmp(e->jump, 1);
}

// libjpeg passes level -1 for warnings and 0 or more for trace messages, which are ignored. Only
// the first warning's text is kept.
void OnMessage(j_common_ptr info, int level) {
    auto* e = reinterpret_cast<StrictErrors*>(info->err);
    if (level < 0 && !e->warned) {
        e->warned = true;
        (*info->err->format_message)(info, e->message);
    }
}

}  // namespace

std::vector<uint8_t> JpegCodec::Encode(const Picture& picture, int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(picture.Width());
    c.image_height = static_cast<JDIMENSION>(picture.Height());
    c.input_components = 4;
    // Four bytes per pixel, the last one ignored. This must be set before jpeg_set_defaults, which
    // chooses the file's colour space from it.
    c.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    // Computes Huffman tables for this picture, which makes the file smaller without changing its
    // pixels.
    c.optimize_coding = TRUE;
    jpeg_start_compress(&c, TRUE);
    const uint8_t* data = picture.Data();
    while (c.next_scanline < c.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(data + static_cast<size_t>(c.next_scanline) * picture.Stride());
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Finishing flushes the last bytes and sets the final buffer and size, so neither may be read
    // earlier. Destroying the compressor does not release the buffer, hence the free after the
    // copy.
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

bool JpegCodec::Decode(const std::vector<uint8_t>& bytes, RgbImage& out, std::string& error) {
    out = RgbImage{};
    if (bytes.size() < 4) {
        error = "not a JPEG file (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    jpeg_decompress_struct d;
    StrictErrors errors;
    d.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.emit_message = OnMessage;
    errors.warned = false;
    errors.message[0] = '\0';
    jpeg_create_decompress(&d);
    // Returns 0 when first called; a longjmp from OnError lands here again with 1. A half-filled
    // image is dropped.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&d);
        error = std::string("damaged JPEG: ") + errors.message;
        out = RgbImage{};
        return false;
    }
    jpeg_mem_src(&d, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d, TRUE);
    // Has to follow jpeg_read_header, which sets its own default. It makes grey files come out as
    // three bytes per pixel too, as the buffer size assumes.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    out.width = static_cast<int>(d.output_width);
    out.height = static_cast<int>(d.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (d.output_scanline < d.output_height && !errors.warned) {
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(d.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&d, &row, 1);
    }
    // Skips jpeg_finish_decompress, which would raise a fatal error while scanlines are still
    // unread.
    if (errors.warned) {
        std::string message = errors.message;
        jpeg_destroy_decompress(&d);
        error = "truncated or damaged JPEG: " + message;
        out = RgbImage{};
        return false;
    }
    jpeg_finish_decompress(&d);
    // Finishing reads on to the end marker and can still raise a warning, so the flag is tested
    // again.
    bool warned = errors.warned;
    jpeg_destroy_decompress(&d);
    if (warned) {
        error = std::string("truncated or damaged JPEG: ") + errors.message;
        out = RgbImage{};
        return false;
    }
    return true;
}

}  // namespace twinsight::studio
