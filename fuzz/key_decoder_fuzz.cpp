// Feeds the key decoder any bytes, split into reads at any points and at any
// times, and takes its keys at any moments. Checks that every byte is
// decoded (into a key or dropped) or waits in a partial sequence, that the
// keys are well-formed key texts, and that nothing waits once the escape
// delay has passed.
//
// Input: the first byte picks the decoder's settings; then a script of
// one-byte commands, the low two bits saying what to do:
//   0: feed the next 1 + (command >> 2) bytes of the input as one read;
//   1: let (command >> 2) milliseconds pass;
//   2: take the next key, if one is complete;
//   3: ask whether a key is complete.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace {

using korvex::KeyDecoder;
using korvex::KeyTime;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// A single-byte character set that has characters only from 160 up, as a
// Latin-1 locale would have.
std::optional<char32_t> LatinOne(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return std::nullopt;
  return static_cast<char32_t>(byte);
}

// The decoders under test, built once: building one sorts out its table.
const KeyDecoder& Prototype(std::uint8_t settings) {
  static const KeyDecoder* const decoders = [] {
    auto* made = new KeyDecoder[4];
    for (int i = 0; i < 4; ++i) {
      KeyDecoder::Options options;
      options.utf8 = (i & 1) == 0;
      if (!options.utf8) options.single_byte = LatinOne;
      options.escape_delay = KeyTime((i & 2) != 0 ? 0 : 25);
      // A sequence the terminal's description names, one the table also
      // has with another meaning, and one that is a prefix of others.
      if ((i & 2) != 0) {
        options.extra_sequences = {{"\x1b[11~", 60}, {"\x1bOP", 68}, {"\x1b[1", 71}};
      }
      made[i] = KeyDecoder(options);
    }
    return made;
  }();
  return decoders[settings & 3];
}

// A key text as the keyboard poll delivers it: one character that is not a
// zero byte, or a zero byte and a scan code that is not zero.
bool IsKeyText(const std::string& key) {
  if (key.size() == 1) return key[0] != '\0';
  return key.size() == 2 && key[0] == '\0' && key[1] != '\0';
}

class Session {
 public:
  explicit Session(const KeyDecoder& prototype) : decoder_(prototype) {}

  void Feed(std::string_view bytes) {
    decoder_.Feed(bytes, now_);
    fed_ += bytes.size();
    CheckAccounts();
  }
  void Wait(int milliseconds) { now_ += KeyTime(milliseconds); }
  void Take() {
    if (const auto key = decoder_.Next(now_)) {
      Check(IsKeyText(*key));
      ++keys_;
    }
    CheckAccounts();
  }
  void Ask() {
    decoder_.HasKey(now_);
    CheckAccounts();
  }

  // Once the escape delay has passed nothing may wait, and every key comes
  // out in the end.
  void Finish() {
    Wait(10000);
    while (decoder_.HasKey(now_)) Take();
    Check(decoder_.bytes_waiting() == 0);
    Check(!decoder_.Deadline().has_value());
    Check(decoder_.bytes_decoded() == fed_);
    Check(keys_ <= fed_);
    // Whatever came before, a key typed on its own is that key.
    Feed("q");
    Check(decoder_.Next(now_) == std::optional<std::string>("q"));
  }

 private:
  void CheckAccounts() const {
    Check(decoder_.bytes_decoded() + decoder_.bytes_waiting() == fed_);
    // Bytes that wait always have a deadline. A deadline with none waiting
    // is a bracketed paste whose end has not come: the decoder gives it up
    // at the escape delay.
    const auto deadline = decoder_.Deadline();
    Check(deadline.has_value() || decoder_.bytes_waiting() == 0);
    Check(!deadline || *deadline <= now_ + KeyTime(25));
  }

  KeyDecoder decoder_;
  KeyTime now_{1000};
  std::size_t fed_ = 0;
  std::size_t keys_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  Session session(Prototype(data[0]));
  std::size_t at = 1;
  while (at < size) {
    const std::uint8_t command = data[at++];
    const int argument = command >> 2;
    switch (command & 3) {
      case 0: {
        const std::size_t length = std::min<std::size_t>(1 + argument, size - at);
        session.Feed(std::string_view(reinterpret_cast<const char*>(data) + at, length));
        at += length;
        break;
      }
      case 1:
        session.Wait(argument);
        break;
      case 2:
        session.Take();
        break;
      default:
        session.Ask();
        break;
    }
  }
  session.Finish();
  return 0;
}
