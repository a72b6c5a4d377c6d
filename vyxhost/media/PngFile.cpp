/*
 * Reads PNG files into premultiplied RGBA and writes such pictures back with straight alpha, using
 * libpng. Errors inside libpng leave by longjmp to the latest setjmp, so objects with destructors
 * are created before the setjmp that guards the calls using them. The file handle is closed by a
 * guard object on all return paths. Writing goes to a temporary file that is committed after
 * encoding and closing have succeeded.
 */
#include "vyxhost/media/PngFile.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vyxhost/FrameSink.h"
#include "vyxhost/media/Premultiply.h"
#include "vyxhost/media/TemporaryFile.h"

namespace vyxhost {

namespace {

// Larger sides come only from damaged headers; refuse them before allocating.
constexpr png_uint_32 kMaxSide = 16384;

// libpng reports errors by longjmp; the message is kept in plain storage so
// nothing with a destructor lives in the frames that the jump skips.
struct PngFailure {
  std::jmp_buf jump;
  char message[256] = {0};
};

// Must not return, as libpng does not expect to go on after an error. Longer messages are cut to
// fit the buffer.
void onPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof(failure->message), "%s", message);
  std::longjmp(failure->jump, 1);
}

// Replaces libpng's default handler, which would print warnings to standard error.
void onPngWarning(png_structp, png_const_charp) {}

// libpng's own reader says only "Read Error" at the end of a short file.
void readFromFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::FILE*>(png_get_io_ptr(png));
  if (std::fread(data, 1, length, file) != length)
    png_error(png, std::ferror(file) ? "read error" : "the file is truncated");
}

class FileCloser {
 public:
  explicit FileCloser(std::FILE* owned) : file(owned) {}
  ~FileCloser() {
    if (file) std::fclose(file);
  }
  // Closes now and tells whether everything buffered reached the disk.
  bool close() {
    // fclose writes out what is still buffered, so its result can reveal a failed write; clearing
    // file keeps the destructor from closing it again.
    const bool ok = std::fclose(file) == 0;
    file = nullptr;
    return ok;
  }

 private:
  std::FILE* file;
};

}  // namespace

bool readPngFile(const std::string& path, Image& premultiplied, bool& hasAlpha, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    error = "cannot open input '" + path + "': " + std::strerror(errno);
    return false;
  }
  FileCloser closer(file);
  png_byte signature[8] = {0};
  if (std::fread(signature, 1, sizeof(signature), file) != sizeof(signature) ||
      png_sig_cmp(signature, 0, sizeof(signature)) != 0) {
    error = "'" + path + "' is not a PNG image";
    return false;
  }

  PngFailure failure;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "cannot decode image '" + path + "': out of memory";
    return false;
  }
  // Usable after a jump because png, info and failure are set before the first setjmp, and png and
  // info are not changed until they are destroyed.
  auto fail = [&] {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "cannot decode image '" + path + "': " + failure.message;
    return false;
  };
  // Two guarded phases, so that locals changed between setjmp and a jump
  // (the row table) are only created between the phases.
  if (setjmp(failure.jump)) return fail();
  png_set_read_fn(png, file, readFromFile);
  // The signature was already read from the file above, so libpng must start after those 8 bytes.
  png_set_sig_bytes(png, sizeof(signature));
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  // Read before png_read_update_info, after which the info describes the converted RGBA rows and
  // would show alpha for opaque files too.
  const png_byte colourType = png_get_color_type(png, info);
  hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  // Everything becomes 8-bit RGBA: palettes and low-bit grey expanded, tRNS
  // made an alpha channel, 16-bit scaled (not truncated) to 8.
  png_set_expand(png);
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  // Pixels without alpha of their own get 0xFF, fully opaque.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Lets png_read_image run all passes of an interlaced file.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  premultiplied.resize(static_cast<int>(png_get_image_width(png, info)),
                       static_cast<int>(png_get_image_height(png, info)));
  std::vector<png_bytep> rows(static_cast<std::size_t>(premultiplied.height));
  // The rows point into the picture's own buffer, so libpng decodes straight into it; it must not
  // be resized before the reading ends.
  for (int y = 0; y < premultiplied.height; ++y) rows[static_cast<std::size_t>(y)] = premultiplied.pixel(0, y);

  // Sets the jump target anew, so an error from here on lands at a point where rows already
  // exists.
  if (setjmp(failure.jump)) return fail();
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);

  // PNG stores straight alpha, so the colours are multiplied once all rows are in.
  premultiplyInPlace(premultiplied.rgba.data(), premultiplied.rgba.size() / 4);
  return true;
}

// The data goes to filePath while messages name shownName, so a user sees the requested path and
// not the temporary one.
bool encodePngFile(const std::string& filePath, const std::string& shownName, const Image& premultiplied,
                   std::string& error) {
  if (premultiplied.width <= 0 || premultiplied.height <= 0) {
    error = "cannot write '" + shownName + "': the picture is empty";
    return false;
  }
  std::vector<std::uint8_t> straight(premultiplied.rgba.size());
  unpremultiply(premultiplied.rgba.data(), straight.data(), straight.size() / 4);
  std::vector<png_bytep> rows(static_cast<std::size_t>(premultiplied.height));
  const std::size_t stride = static_cast<std::size_t>(premultiplied.width) * 4;
  // One pointer per row into the packed buffer: at width 10 the stride is 40 bytes, and row 2
  // starts at byte 80.
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = straight.data() + y * stride;

  std::FILE* file = std::fopen(filePath.c_str(), "wb");
  if (!file) {
    error = "cannot write '" + shownName + "': " + std::strerror(errno);
    return false;
  }
  FileCloser closer(file);
  PngFailure failure;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "cannot write '" + shownName + "': out of memory";
    return false;
  }
  // Covers all libpng calls below; straight, rows and closer exist already, so the jump skips no
  // destructor.
  if (setjmp(failure.jump)) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write '" + shownName + "': " + failure.message;
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(premultiplied.width), static_cast<png_uint_32>(premultiplied.height),
               8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closed by hand because a full disk may show up only when the last buffered bytes are written.
  if (!closer.close()) {
    error = "cannot write '" + shownName + "': " + std::strerror(errno);
    return false;
  }
  return true;
}

bool writePngFile(const std::string& path, const Image& premultiplied, std::string& error, Overwrite overwrite) {
  TemporaryFile temporary;
  // The order matters: commit runs only after the encoded file was closed without error, so a
  // failed encoding never reaches it.
  return temporary.create(path, error) && encodePngFile(temporary.path(), path, premultiplied, error) &&
         temporary.commit(overwrite, error);
}

}  // namespace vyxhost
