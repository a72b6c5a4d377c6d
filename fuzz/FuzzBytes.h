#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

// The fuzzer's bytes read as the values a host sends. Reading past the end
// gives zeros, so every input, however short, is a valid sequence of calls.
class FuzzBytes {
 public:
  FuzzBytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

  bool empty() const { return position >= size; }

  std::uint8_t byte() { return position < size ? data[position++] : 0; }

  std::uint32_t word() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return value;
  }

  // Mostly a small index (every parameter, and some past the last); now and
  // then any 32-bit value, the far end of the range included.
  std::uint32_t index() {
    const std::uint8_t choice = byte();
    return choice < 0xC0 ? choice : word();
  }

  // The values a careless host sends (NaN, infinities, denormals, huge and
  // just-outside values) or any bit pattern.
  float number() {
    static const float kSpecial[] = {
        std::numeric_limits<float>::quiet_NaN(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        -1e30f,
        1e30f,
        -0.0f,
        0.0f,
        1.0f,
        0.5f,
        -1e-6f,
        1.000001f,
        16777217.0f,
        4294967296.0f,
    };
    constexpr std::uint8_t kSpecialCount = sizeof kSpecial / sizeof kSpecial[0];
    const std::uint8_t choice = byte();
    if (choice < kSpecialCount) return kSpecial[choice];
    if (choice < 0x80) return static_cast<float>(choice - kSpecialCount);
    const std::uint32_t bits = word();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  double seconds() {
    const std::uint8_t choice = byte();
    if (choice < 0x80) return static_cast<double>(number());
    std::uint64_t bits = word();
    bits |= static_cast<std::uint64_t>(word()) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A text of up to 255 bytes, any of them (a NUL inside ends it early for
  // the plug-in, as it would for any C string).
  std::string text() {
    const std::size_t length = byte();
    std::string value;
    for (std::size_t i = 0; i < length && !empty(); ++i) value.push_back(static_cast<char>(byte()));
    return value;
  }

 private:
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position = 0;
};
