// Turning the terminal's bytes and escape sequences into PC key codes.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"
#include "platform/terminal/key_table.h"

namespace korvex {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\a';
// What a terminal that brackets pastes sends before and after pasted text.
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
// What ends an operating-system command string besides BEL.
constexpr std::string_view kStringTerminator = "\x1b\\";

// How many bytes at the end of `bytes` could be the start of `marker`.
std::size_t TailStartingMarker(std::string_view bytes, std::string_view marker) {
  for (std::size_t length = std::min(bytes.size(), marker.size() - 1); length > 0; --length) {
    if (marker.starts_with(bytes.substr(bytes.size() - length))) return length;
  }
  return 0;
}

bool IsParameterByte(unsigned char b) { return b >= 0x30 && b <= 0x3F; }
bool IsIntermediateByte(unsigned char b) { return b >= 0x20 && b <= 0x2F; }
// rxvt ends modified editing keys with '$' (shift), which would otherwise
// be an intermediate byte.
bool IsFinalByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || b == '$'; }

// The key text of an ordinary character typed on its own.
std::string PlainKey(unsigned char b) {
  switch (b) {
    case 0x00:
      return {};  // Ctrl+Space: no PC key text
    case '\n':
    case '\r':
      return "\r";
    case 0x7F:
    case 0x08:
      return "\b";
    default:
      return std::string(1, static_cast<char>(b));
  }
}

std::string CharacterKey(char32_t code_point) {
  if (code_point < 0x80) return {};  // an overlong form of an ASCII byte
  const auto code = UnicodeToCp437(code_point);
  return code ? std::string(1, static_cast<char>(*code)) : std::string();
}

int Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// A complete control sequence with its modifier parameter dropped: CSI 1;5A
// becomes CSI A, CSI 15;2~ becomes CSI 15~, SS3 5P becomes SS3 P, rxvt's
// CSI 2^ becomes CSI 2~.
std::string Normalise(std::string_view sequence) {
  const char introducer = sequence[1];
  std::string parameters(sequence.substr(2, sequence.size() - 3));
  char final = sequence.back();
  if (final == '^' || final == '$' || final == '@') final = '~';
  const auto semicolon = parameters.find(';');
  if (semicolon != std::string::npos) parameters.erase(semicolon);
  if (introducer == 'O' || (final != '~' && parameters == "1")) parameters.clear();
  return std::string{kEsc, introducer} + parameters + final;
}

}  // namespace

std::string ExtendedKey(int scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

KeyDecoder::KeyDecoder(Options options) : options_(std::move(options)) {
  table_ = options_.extra_sequences;
  for (const KeySequence& entry : BuiltInKeySequences()) {
    const bool named = std::any_of(table_.begin(), table_.end(),
                                   [&](const KeySequence& e) { return e.bytes == entry.bytes; });
    if (!named) table_.push_back(entry);
  }
  std::erase_if(table_,
                [](const KeySequence& e) { return e.bytes.size() < 2 || e.bytes[0] != kEsc; });
}

void KeyDecoder::Feed(std::string_view bytes, KeyTime now) {
  if (bytes.empty()) return;
  if (pending_.empty()) pending_since_ = now;
  pending_.append(bytes);
  last_feed_ = now;
  Decode(now);
}

std::optional<std::string> KeyDecoder::Next(KeyTime now) {
  if (!HasKey(now)) return std::nullopt;
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  dropping_ = false;
  return key;
}

bool KeyDecoder::TakeOverflow() { return std::exchange(overflow_bell_, false); }

bool KeyDecoder::TakeDroppedPaste() { return std::exchange(dropped_paste_, false); }

void KeyDecoder::Keep(std::string key) {
  if (keys_.size() < kTypeAheadKeys) {
    keys_.push_back(std::move(key));
    return;
  }
  if (!dropping_) overflow_bell_ = true;
  dropping_ = true;
}

bool KeyDecoder::HasKey(KeyTime now) {
  Decode(now);
  return !keys_.empty();
}

std::optional<KeyTime> KeyDecoder::Deadline() const {
  if (in_paste_) return last_feed_ + options_.escape_delay;
  if (pending_.empty() || !pending_since_) return std::nullopt;
  return *pending_since_ + options_.escape_delay;
}

void KeyDecoder::Decode(KeyTime now) {
  while (!pending_.empty() || in_paste_) {
    if (in_paste_) {
      if (!SkipPaste(now)) return;
      continue;
    }
    const bool final = now >= *Deadline();
    const Step step = DecodeOne(pending_, final);
    if (step.partial) return;
    if (!step.key.empty()) Keep(step.key);
    in_paste_ = step.paste;
    Consume(std::min(std::max<std::size_t>(step.length, 1), pending_.size()));
  }
  pending_since_.reset();
}

void KeyDecoder::Consume(std::size_t length) {
  pending_.erase(0, length);
  bytes_decoded_ += length;
  // What is left arrived with the latest bytes at the earliest.
  pending_since_ = last_feed_;
}

// Drops pasted bytes up to the paste's end; false while the end has not
// come and the escape delay since the last bytes has not passed. Only the
// bytes that may begin the end marker are kept meanwhile.
bool KeyDecoder::SkipPaste(KeyTime now) {
  const std::size_t end = pending_.find(kPasteEnd);
  const bool given_up = now >= last_feed_ + options_.escape_delay;
  if (end == std::string::npos && !given_up) {
    Consume(pending_.size() - TailStartingMarker(pending_, kPasteEnd));
    return false;
  }
  Consume(end == std::string::npos ? pending_.size() : end + kPasteEnd.size());
  in_paste_ = false;
  dropped_paste_ = true;
  return true;
}

KeyDecoder::Step KeyDecoder::DecodeOne(std::string_view bytes, bool final) const {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead == static_cast<unsigned char>(kEsc)) return DecodeEscape(bytes, final);
  if (lead < 0x80) return {false, 1, PlainKey(lead)};
  return DecodeHighByte(bytes, final);
}

KeyDecoder::Step KeyDecoder::DecodeEscape(std::string_view bytes, bool final) const {
  if (bytes.size() == 1) return final ? Step{false, 1, "\x1b"} : Step{true, 0, {}};
  if (bytes.starts_with(kPasteStart)) return {false, kPasteStart.size(), {}, true};
  if (bytes[1] == ']') return DecodeCommandString(bytes, final);
  int scan_code = 0;
  if (const std::size_t length = LongestMatch(bytes, scan_code)) {
    return {false, length, ExtendedKey(scan_code)};
  }
  if (!final && IsPrefixOfSequence(bytes)) return {true, 0, {}};
  const char second = bytes[1];
  if ((second == '[' || second == 'O') && (bytes.size() > 2 || !final)) {
    return DecodeControlSequence(bytes, final);
  }
  if (second == kEsc) {
    // Esc before a sequence: the sequence with Alt held; the key is the same.
    const Step inner = DecodeEscape(bytes.substr(1), final);
    if (inner.partial) return inner;
    if (inner.key.size() == 2) return {false, inner.length + 1, inner.key};
    return {false, 1, "\x1b"};
  }
  // Esc and then a character: tmux and GNU screen hold an Esc until the
  // next key and pass both on together, and no screen takes an Alt key, so
  // the character is a key of its own.
  return {false, 1, "\x1b"};
}

KeyDecoder::Step KeyDecoder::DecodeControlSequence(std::string_view bytes, bool final) const {
  std::size_t at = 2;
  while (at < bytes.size() && IsParameterByte(static_cast<unsigned char>(bytes[at]))) ++at;
  while (at < bytes.size() && bytes[at] != '$' &&
         IsIntermediateByte(static_cast<unsigned char>(bytes[at]))) {
    ++at;
  }
  if (at >= bytes.size()) return final ? Step{false, bytes.size(), {}} : Step{true, 0, {}};
  if (!IsFinalByte(static_cast<unsigned char>(bytes[at]))) return {false, at, {}};
  const std::size_t length = at + 1;
  const auto scan_code = Lookup(Normalise(bytes.substr(0, length)));
  return {false, length, scan_code ? ExtendedKey(*scan_code) : std::string()};
}

// An operating-system command string (a terminal's answer to a colour
// query) up to its BEL or string terminator gives no key; one that is not
// finished when the escape delay has passed is dropped.
KeyDecoder::Step KeyDecoder::DecodeCommandString(std::string_view bytes, bool final) const {
  for (std::size_t at = 2; at < bytes.size(); ++at) {
    if (bytes[at] == kBel) return {false, at + 1, {}};
    if (bytes.substr(at).starts_with(kStringTerminator)) {
      return {false, at + kStringTerminator.size(), {}};
    }
  }
  return final ? Step{false, bytes.size(), {}} : Step{true, 0, {}};
}

KeyDecoder::Step KeyDecoder::DecodeHighByte(std::string_view bytes, bool final) const {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (!options_.utf8) {
    const auto code_point = options_.single_byte ? options_.single_byte(lead) : std::nullopt;
    return {false, 1, code_point ? CharacterKey(*code_point) : std::string()};
  }
  // The sequence is awaited whole, and a broken one dropped up to the byte
  // that broke it; a whole one is read by the one UTF-8 decoder, which
  // also refuses overlong forms.
  const int length = Utf8Length(lead);
  if (length == 0) return {false, 1, {}};
  for (int k = 1; k < length; ++k) {
    if (static_cast<std::size_t>(k) >= bytes.size()) {
      return final ? Step{false, bytes.size(), {}} : Step{true, 0, {}};
    }
    if (!IsContinuation(static_cast<unsigned char>(bytes[k]))) {
      return {false, static_cast<std::size_t>(k), {}};
    }
  }
  const auto character = DecodeUtf8(bytes.substr(0, static_cast<std::size_t>(length)));
  return {false, static_cast<std::size_t>(length),
          character ? CharacterKey(character->code_point) : std::string()};
}

std::optional<int> KeyDecoder::Lookup(std::string_view bytes) const {
  for (const KeySequence& entry : table_) {
    if (entry.bytes == bytes) return entry.scan_code;
  }
  return std::nullopt;
}

std::size_t KeyDecoder::LongestMatch(std::string_view bytes, int& scan_code) const {
  std::size_t best = 0;
  for (const KeySequence& entry : table_) {
    if (entry.bytes.size() > best && bytes.starts_with(entry.bytes)) {
      best = entry.bytes.size();
      scan_code = entry.scan_code;
    }
  }
  return best;
}

bool KeyDecoder::IsPrefixOfSequence(std::string_view bytes) const {
  return std::any_of(table_.begin(), table_.end(), [&](const KeySequence& entry) {
    return entry.bytes.size() > bytes.size() && std::string_view(entry.bytes).starts_with(bytes);
  });
}

}  // namespace korvex
