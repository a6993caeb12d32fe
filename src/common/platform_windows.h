// The step of the platform on Windows between the program's UTF-8 and the
// UTF-16 that a console is given, apart from the console so that it can be
// tested.
#ifndef KALVOR_COMMON_PLATFORM_WINDOWS_H_
#define KALVOR_COMMON_PLATFORM_WINDOWS_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace kalvor {

// UTF-8 turned into UTF-16 a byte at a time, so that a character that one
// write cuts off is completed by the next.
class Utf8ToUtf16 {
 public:
  // Room for what one byte can complete: U+FFFD for a character cut short
  // and then the byte's own character, or a surrogate pair.
  using Units = std::array<wchar_t, 2>;

  // Takes `byte` and puts the UTF-16 units it completes into `units`: none
  // while a character is incomplete, one for a character up to U+FFFF, a
  // surrogate pair beyond it. A character cut short, a byte that begins or
  // continues none, an overlong form, a surrogate's code and anything beyond
  // U+10FFFF are each U+FFFD, and a byte that cuts a character short is
  // then read for itself. Returns how many units it put.
  std::size_t put(unsigned char byte, Units& units);

 private:
  char32_t code_ = 0;
  std::uint8_t length_ = 0;  // the bytes of the character begun; 0: none
  std::uint8_t have_ = 0;    // how many of them have come
  // The range of the second byte, which rules out the overlong forms, the
  // surrogates and what lies beyond U+10FFFF.
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};

}  // namespace kalvor

#endif  // KALVOR_COMMON_PLATFORM_WINDOWS_H_
