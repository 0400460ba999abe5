// KeyDecoder: the terminal's input bytes as PC keys.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// Time as the key decoder sees it: milliseconds on a steady clock. The
// decoder takes it as a parameter so that its timeouts can be driven by hand.
using KeyTime = std::chrono::milliseconds;

// The bytes a terminal sends for one extended key, and the key's PC scan code.
struct KeySequence {
  std::string bytes;
  int scan_code = 0;
};

// The key text of an extended key: a zero byte, then the scan code.
std::string ExtendedKey(int scan_code);

// Turns the bytes a terminal sends into key texts as the keyboard poll
// delivers them: one character for an ordinary key, a zero byte and the
// scan code for an extended key. Escape sequences of xterm, VT220, rxvt,
// the Linux console and PuTTY are decoded from one table, with modifier
// parameters ignored; a partial sequence waits at most `escape_delay` for
// the rest, so a lone Esc is delivered once that time has passed. Esc
// followed by a character is two keys. Keys are kept in the order they
// were typed until they are taken, at most 15 of them, as in the PC's
// keyboard buffer; further keys are dropped.
//
// Text pasted while the terminal brackets pastes (CSI 200~ ... CSI 201~) is
// never taken as keys: it is dropped whole, and TakeDroppedPaste says so
// once. A paste whose end does not come, or comes later than the escape
// delay after the last bytes, is given up at that delay, so it swallows no
// key typed after it. An operating-system command string (ESC ] ... ST or
// BEL), which is how a terminal answers a colour query, gives no key
// either; an unfinished one is given up at the escape delay as well.
class KeyDecoder {
 public:
  struct Options {
    // Characters above 127 arrive as UTF-8; otherwise as single bytes of the
    // locale's character set, decoded by `single_byte`.
    bool utf8 = true;
    std::function<std::optional<char32_t>(unsigned char)> single_byte;
    KeyTime escape_delay{25};
    // Sequences the terminal's description names; they win over the table.
    std::vector<KeySequence> extra_sequences;
  };

  // How many keys wait at most, as in the PC's keyboard buffer.
  static constexpr std::size_t kTypeAheadKeys = 15;

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options);

  // Bytes read from the terminal at time `now`.
  void Feed(std::string_view bytes, KeyTime now);
  // The next key typed, if one is complete at `now`.
  std::optional<std::string> Next(KeyTime now);
  bool HasKey(KeyTime now);
  // True once when keys have been dropped because the buffer was full; it
  // becomes true again only after a key has been taken since, so a flood of
  // keys asks for one bell.
  bool TakeOverflow();
  // True once after a pasted text has been dropped.
  bool TakeDroppedPaste();
  // When the partial sequence now waiting will be given up; nothing when
  // no partial sequence waits.
  std::optional<KeyTime> Deadline() const;
  // Every byte fed is either decoded (into a key, or dropped as giving
  // none) or still waits as part of a partial sequence.
  std::size_t bytes_decoded() const { return bytes_decoded_; }
  std::size_t bytes_waiting() const { return pending_.size(); }

 private:
  struct Step {
    bool partial = false;    // more bytes are needed
    std::size_t length = 0;  // bytes consumed
    std::string key;         // empty when the bytes give no key
    bool paste = false;      // the bytes start a bracketed paste
  };

  void Decode(KeyTime now);
  void Keep(std::string key);
  Step DecodeOne(std::string_view bytes, bool final) const;
  Step DecodeEscape(std::string_view bytes, bool final) const;
  Step DecodeControlSequence(std::string_view bytes, bool final) const;
  Step DecodeCommandString(std::string_view bytes, bool final) const;
  Step DecodeHighByte(std::string_view bytes, bool final) const;
  std::optional<int> Lookup(std::string_view bytes) const;
  std::size_t LongestMatch(std::string_view bytes, int& scan_code) const;
  bool SkipPaste(KeyTime now);
  void Consume(std::size_t length);
  bool IsPrefixOfSequence(std::string_view bytes) const;

  Options options_;
  std::vector<KeySequence> table_;
  std::string pending_;
  std::optional<KeyTime> pending_since_;
  KeyTime last_feed_{};
  std::deque<std::string> keys_;
  std::size_t bytes_decoded_ = 0;
  bool dropping_ = false;       // the buffer was full when the last key came
  bool overflow_bell_ = false;  // keys were dropped since TakeOverflow
  bool in_paste_ = false;       // the bytes are pasted text up to the paste's end
  bool dropped_paste_ = false;  // a paste was dropped since TakeDroppedPaste
};

}  // namespace korvex
