// The message EMail sends in the data phase (header lines, MIME or UU layout,
// attachments), its identifier and boundary, references from an HTML text to its
// attachments, and the size estimate behind the progress percentage.
//
// The data phase is written piece by piece as the socket drains, never holding
// an attachment whole: base64 in blocks of 11400 bytes, UU in batches of 50
// lines of 45 bytes.

#include <QDateTime>
#include <QHostInfo>
#include <QSslSocket>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

#include "common/ErrorNumber.h"
#include "netpost/CommonServices.h"
#include "netpost/EMail.h"
#include "netpost/EMailDialogue.h"
#include "netpost/Internet.h"

using NetPostServices::Characters;
using NetPostServices::Lower;
using NetPostServices::TrimBlanks;

namespace {

constexpr int64_t kBase64Block = 11400;  // 200 lines of 57 bytes
constexpr int64_t kUULine = 45;
constexpr int kUULinesPerPiece = 50;
constexpr qint64 kSendBufferLimit = 4096;

// Header texts lose their control characters, so that no text can end a header
// line or start one of its own.
std::string HeaderText(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u == '\t') {
      clean += ' ';
    } else if (u >= 32 && u != 127) {
      clean += c;
    }
  }
  return clean;
}

std::string Hex8(uint64_t value) {
  char buffer[20];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  std::string hex(buffer, result.ptr);
  for (char& c : hex) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (hex.size() < 8) hex.insert(0, 8 - hex.size(), '0');
  return hex.substr(hex.size() - 8);
}

std::string TwoDigits(int value) {
  std::string text = std::to_string(value);
  return text.size() < 2 ? "0" + text : text;
}

// The display form of an address: the name (encoded, or quoted with escapes), or
// the address itself quoted, then the address in angle brackets.
std::string DisplayForm(const std::string& address, const std::string& name, bool trimQuoted) {
  std::string shown = name.empty() ? (trimQuoted ? TrimBlanks(address) : address) : name;
  return Internet::BQEncodeASCII(HeaderText(shown), true) + " <" + address + ">";
}

std::string Entries(const std::vector<std::string>& addresses, const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (i > 0) text += ", \r\n\t";
    text += DisplayForm(addresses[i], i < names.size() ? names[i] : std::string(), true);
  }
  return text;
}

// A line of the data phase that begins with "." gets a second one.
std::string Stuffed(std::string line) {
  if (!line.empty() && line[0] == '.') line.insert(line.begin(), '.');
  return line;
}

// The identifier of an embedded part and its "cid:" reference: the name with the
// bytes a message identifier cannot hold percent-encoded, so that the header stays
// 7-bit and the reference in the HTML text is the same text.
std::string ContentIdOf(const std::string& name) { return Internet::PercentEncoded(name, Internet::kAttributeCharacters); }

// A URL for a header: bytes beyond ASCII percent-encoded.
std::string SevenBitUrl(const std::string& url) {
  return Internet::PercentEncoded(url, " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
}

// Header lines are 7-bit by construction (encoded words, checked addresses); a
// byte above 126 that still got here becomes "?" rather than reach the wire.
std::string SevenBit(std::string text) {
  for (char& c : text) {
    if (static_cast<unsigned char>(c) > 126) c = '?';
  }
  return text;
}

}  // namespace

std::string EMail::MessageID() const {
  QDateTime now = QDateTime::currentDateTimeUtc();
  QDate date = now.date();
  QTime time = now.time();
  std::string id = std::to_string(date.year()) + TwoDigits(date.month()) + TwoDigits(date.day()) +
                   TwoDigits(time.hour()) + TwoDigits(time.minute()) + TwoDigits(time.second());
  std::string millis = std::to_string(time.msec());
  id += std::string(3 - std::min<size_t>(3, millis.size()), '0') + millis + ".";
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz012345678";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
  for (int i = 0; i < 20; ++i) id += kAlphabet[pick(random)];
  // This machine's own name: a reverse lookup of the local address could wait on
  // a name server, and a lookup still running when the program ends is never freed.
  return id + "@" + HeaderText(QHostInfo::localHostName().toStdString());
}

bool EMail::GetAttachCID() {
  bool result = false;
  if (!htmlText_ || attachPaths_.empty()) return false;
  for (size_t index = 0; index < attachNames_.size(); ++index) {
    const std::string& name = attachNames_[index];
    if (name.empty()) continue;
    const std::string lowerName = Lower(name);
    size_t from = 0;
    for (;;) {
      std::string lowerMessage = Lower(message_);
      size_t p = lowerMessage.find(lowerName, from);
      if (p == std::string::npos) break;
      size_t l = message_.rfind('<', p);
      size_t r = l == std::string::npos ? std::string::npos : message_.find('>', l);
      size_t e = message_.rfind('=', p);
      if (l != std::string::npos && r != std::string::npos && l < p && p < r && e != std::string::npos) {
        // Keep the attribute up to its "=" or opening quote; the path before the
        // name goes.
        size_t q = message_.find('"', e);
        size_t keep = (q != std::string::npos && q < p) ? q + 1 : e + 1;
        const std::string id = ContentIdOf(name);
        message_ = message_.substr(0, keep) + "cid:" + id + message_.substr(p + name.size());
        attachEmbedded_[index] = true;
        result = true;
        from = keep + 4 + id.size();
      } else {
        from = p + name.size();
      }
    }
  }
  return result;
}

std::string EMail::HeaderLines(const DataWriter& w) const {
  std::vector<std::string> lines;
  lines.push_back("Message-ID: <" + MessageID() + ">");
  const std::string from = "From: " + DisplayForm(from_, fromDisplayName_, false);
  lines.push_back(from);
  lines.push_back("To: " + Entries(toList_, toNames_));
  if (!ccList_.empty()) lines.push_back("Cc: " + Entries(ccList_, ccNames_));
  lines.push_back("Subject: " + Internet::BQEncodeASCII(HeaderText(subject_), false));
  if (!replyToAddress_.empty()) lines.push_back("Reply-to: <" + replyToAddress_ + ">");
  lines.push_back("Date: " + NetPostServices::MailDate());
  if (encodeType_ == MIME_ENCODE || w.quoteEverything) {
    lines.push_back("MIME-Version: 1.0");
    if (priority_ != NORMAL_PRIORITY) lines.push_back("X-Priority: " + std::to_string(static_cast<int32_t>(priority_)));
    if (priority_ == HIGH_PRIORITY) lines.push_back("X-MSMail-Priority: High");
    if (priority_ == LOW_PRIORITY) lines.push_back("X-MSMail-Priority: Low");
    if (receipt_) lines.push_back("Disposition-Notification-To: " + DisplayForm(from_, fromDisplayName_, false));
    if (w.multipart) {
      lines.push_back(w.embedded ? "Content-Type: multipart/related;" : "Content-Type: multipart/mixed;");
      lines.push_back("\tboundary=\"" + w.boundary + "\"");
      lines.push_back("");
      lines.push_back("This is a multi-part message in MIME format.");
      lines.push_back("");
      lines.push_back("--" + w.boundary);
    }
    lines.push_back(htmlText_ ? "Content-Type: text/html;" : "Content-Type: text/plain;");
    lines.push_back("\tcharset=\"" + w.charset + "\"");
    lines.push_back("Content-Transfer-Encoding: " + w.transferEncoding);
    if (htmlText_ && !contentBase_.empty()) lines.push_back("Content-Base: \"" + SevenBitUrl(contentBase_) + "\"");
  }
  std::string text;
  for (const std::string& line : lines) text += Stuffed(line) + "\r\n";
  text += "\r\n";  // the blank line before the text
  return SevenBit(text);
}

// The text, already prepared for the data phase when it was set, in its charset
// and transfer encoding.
std::string EMail::TextPiece(const DataWriter& w) const {
  std::string text = w.transferEncoding == "quoted-printable" && !w.quoteEverything
                         ? Internet::EncodeQuotedPrintable(w.textBytes)
                         : w.textBytes;
  text += "\r\n";
  if (!attachPaths_.empty()) text += "\r\n";
  return text;
}

bool EMail::TextNeedsEightBit() const {
  if (Internet::HasEightBit(message_)) return true;
  if (encodeType_ == MIME_ENCODE) return false;
  // The UU layout writes the names in its "begin" lines.
  return std::any_of(attachNames_.begin(), attachNames_.end(),
                     [](const std::string& name) { return Internet::HasEightBit(name); });
}

void EMail::StartDataPhase() {
  Dialogue& d = *dialogue_;
  d.writer = std::make_unique<DataWriter>();
  DataWriter& w = *d.writer;
  w.multipart = encodeType_ == MIME_ENCODE && !attachPaths_.empty();
  w.embedded = !attachPaths_.empty() && GetAttachCID();
  // The boundary: the local day number and the time of day, each as 8 hex digits.
  QDateTime now = QDateTime::currentDateTime();
  int64_t day = QDate(1899, 12, 30).daysTo(now.date());
  double fraction = static_cast<double>(now.time().msecsSinceStartOfDay()) / 86400000.0;
  uint64_t timePart = static_cast<uint64_t>(std::nearbyint(fraction * 100000000.0));
  w.boundary = "----_=_NextPart_000_" + Hex8(static_cast<uint64_t>(day)) + "." + Hex8(timePart);
  // One charset for the text (and, in the UU layout, the names that share its
  // part): Latin-1 when it holds every character, else UTF-8.
  std::string sample = message_;
  if (encodeType_ != MIME_ENCODE) {
    for (const std::string& name : attachNames_) sample += name;
  }
  std::string ignored;
  w.charset = Internet::MailCharset(sample, ignored);
  if (w.charset == "utf-8")
    w.textBytes = message_;
  else
    Internet::MailCharset(message_, w.textBytes);
  // 8-bit bytes go out only to a server that offered to take them.
  if (!TextNeedsEightBit())
    w.transferEncoding = "7bit";
  else if (d.eightBitMime)
    w.transferEncoding = "8bit";
  else
    w.transferEncoding = "quoted-printable";
  w.quoteEverything = encodeType_ != MIME_ENCODE && w.transferEncoding == "quoted-printable";
  ++d.commandsSent;  // the message itself: a reply that came with the 354 is not its answer
  PumpData();
}

int EMail::NextPiece(std::string& piece, std::string& failure) {
  DataWriter& w = *dialogue_->writer;
  piece.clear();
  switch (w.phase) {
    case DataWriter::Phase::Header:
      piece = HeaderLines(w);
      w.phase = DataWriter::Phase::Text;
      return 0;
    case DataWriter::Phase::Text:
      piece = TextPiece(w);
      w.phase = attachPaths_.empty() ? DataWriter::Phase::Closing : DataWriter::Phase::AttachmentStart;
      return 0;
    case DataWriter::Phase::AttachmentStart: {
      const std::string& path = attachPaths_[w.attachment];
      std::string name = w.attachment < attachNames_.size() ? attachNames_[w.attachment] : std::string();
      if (name.empty()) name = NetPostServices::FileName(path).empty() ? path : NetPostServices::FileName(path);
      bool embeddedPart = w.attachment < attachEmbedded_.size() && attachEmbedded_[w.attachment];
      RaiseStatus(embeddedPart ? "Sending Embedded File, " + name + "..." : "Sending Attachment, " + name + "...");
      w.file = std::ifstream(path, std::ios::binary);
      long long size = NetPostServices::FileSize(path);
      if (!w.file || size < 0) {
        failure = "The file you tried to attach could not be read\r\n" + path;
        return 2;
      }
      w.remaining = size;
      const std::string shownName = HeaderText(name);
      std::string text;
      if (encodeType_ == MIME_ENCODE) {
        // A name beyond ASCII goes as RFC 2231 "filename*" (what readers decode
        // first) with an RFC 2047 "name" beside it for older ones.
        const bool plainName = !Internet::HasEightBit(shownName);
        text += "--" + w.boundary + "\r\n";
        text += "Content-Type: " + NetPostServices::ContentType(name, "application/octet-stream") + ";\r\n";
        text += "\tname=" +
                (plainName ? Internet::QuotedString(shownName) : "\"" + Internet::EncodedWords(shownName, " ") + "\"") +
                "\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment;\r\n";
        text += plainName ? "\tfilename=" + Internet::QuotedString(shownName) + "\r\n"
                          : "\tfilename*=" + Internet::ExtendedParameterValue(shownName) + "\r\n";
        if (embeddedPart && w.embedded) text += "Content-ID: <" + ContentIdOf(name) + ">\r\n";
        text += "\r\n";
        piece = SevenBit(text);
      } else {
        std::string nameBytes = shownName;
        if (w.charset != "utf-8") Internet::MailCharset(shownName, nameBytes);
        piece = "begin 600 " + nameBytes + "\r\n";
      }
      w.phase = DataWriter::Phase::AttachmentBody;
      return 0;
    }
    case DataWriter::Phase::AttachmentBody: {
      auto readBytes = [&](int64_t count, std::string& bytes) {
        bytes.resize(static_cast<size_t>(count));
        w.file.read(bytes.data(), static_cast<std::streamsize>(count));
        return w.file.gcount() == static_cast<std::streamsize>(count);
      };
      std::string bytes;
      if (encodeType_ == MIME_ENCODE) {
        if (w.remaining > 0) {
          int64_t block = std::min(w.remaining, kBase64Block);
          if (!readBytes(block, bytes)) {
            failure = "The file you tried to attach could not be read\r\n" + attachPaths_[w.attachment];
            return 2;
          }
          piece = Internet::EncodeBase64Byte(bytes);
          w.remaining -= block;
        }
      } else {
        for (int line = 0; line < kUULinesPerPiece && w.remaining > 0; ++line) {
          int64_t count = std::min(w.remaining, kUULine);
          if (!readBytes(count, bytes)) {
            failure = "The file you tried to attach could not be read\r\n" + attachPaths_[w.attachment];
            return 2;
          }
          // A UU line may begin with "." (a line of 14 bytes): stuffed like any other.
          piece += Stuffed(Internet::UUEncodeString(bytes)) + "\r\n";
          w.remaining -= count;
        }
      }
      if (w.remaining <= 0) w.phase = DataWriter::Phase::AttachmentEnd;
      return 0;
    }
    case DataWriter::Phase::AttachmentEnd:
      w.file.close();
      piece = encodeType_ == MIME_ENCODE ? "\r\n" : "end\r\n";
      ++w.attachment;
      w.phase = w.attachment < attachPaths_.size() ? DataWriter::Phase::AttachmentStart : DataWriter::Phase::Closing;
      return 0;
    case DataWriter::Phase::Closing:
      w.phase = DataWriter::Phase::Done;
      if (w.multipart) piece = "--" + w.boundary + "--\r\n";
      return 0;
    case DataWriter::Phase::Done:
      return 1;
  }
  return 1;
}

void EMail::PumpData() {
  Dialogue& d = *dialogue_;
  auto alive = alive_;
  bool wrote = false;
  while (d.writer && socket_->bytesToWrite() <= kSendBufferLimit) {
    if (socket_->state() != QAbstractSocket::ConnectedState) {
      Fail("Socket not Open");
      return;
    }
    std::string piece, failure;
    const bool header = d.writer->phase == DataWriter::Phase::Header;
    int result = NextPiece(piece, failure);
    if (!*alive) return;
    if (result == 0 && !header && d.writer && d.writer->quoteEverything) piece = Internet::EncodeQuotedPrintable(piece);
    if (result == 2) {
      Fail(failure);
      return;
    }
    if (result == 1) {
      d.writer.reset();
      smtpState_ = 7;
      if (!RaiseProgress(100)) return;
      if (!RaiseStatus("Transmission Complete...")) return;
      SendLine(".");
      SetTimeOut(std::max<int64_t>(messageTimeOut_, Dialogue::kDataEndTimeOut));
      return;
    }
    if (!piece.empty()) {
      if (socket_->write(piece.data(), static_cast<qint64>(piece.size())) < 0) {
        Fail("Socket not Open");
        return;
      }
      wrote = true;
    }
  }
  // While the socket's queue is full, a queue that does not move for the message
  // time-out (read as seconds) ends the send.
  if (wrote && d.writer) SetTimeOut(static_cast<int64_t>(messageTimeOut_) * 10);
}

int32_t EMail::EstimateMailSize() const {
  int64_t size = 93 + Characters(from_);
  if (useAuthentication_) {
    size += 25 + Characters(from_);
    if (!userName_.empty()) size += Characters(userName_) * 4 / 3;
    if (!password_.empty()) size += Characters(password_) * 4 / 3;
  }
  for (size_t i = 0; i < toList_.size(); ++i) size += 15 + 2 * Characters(toList_[i]) + (i > 0 ? 6 : 0);
  for (const std::string& name : toNames_) size += Characters(name) + 11;
  for (size_t i = 0; i < ccList_.size(); ++i) size += 15 + 2 * Characters(ccList_[i]) + (i > 0 ? 6 : 0);
  for (const std::string& name : ccNames_) size += Characters(name) + 11;
  for (size_t i = 0; i < bccList_.size(); ++i) size += 15 + Characters(bccList_[i]) + (i > 0 ? 6 : 0);
  if (!fromDisplayName_.empty()) size += Characters(fromDisplayName_) + 3;
  size += Characters(from_);
  if (!replyToAddress_.empty()) size += Characters(replyToAddress_) + 14;
  size += Characters(subject_) + Characters(message_);
  if (encodeType_ == MIME_ENCODE) {
    size += 64;
    if (!contentBase_.empty() && htmlText_) size += 18 + Characters(contentBase_);
    if (receipt_) size += 36 + Characters(fromDisplayName_) + Characters(from_);
  }
  int64_t count = static_cast<int64_t>(attachPaths_.size());
  if (count > 0) {
    if (encodeType_ == MIME_ENCODE) {
      size += attachBytes_ * 4 / 3 + 42 + (attachBytes_ / 57) * 2 + attachNameChars_ * 2 + count * 182 + 290;
    } else {
      size += attachBytes_ * 4 / 3 + (attachBytes_ / 45) * 3 + attachNameChars_ + count * 20;
    }
  }
  if (size > std::numeric_limits<int32_t>::max()) throw NumberedError(6, "Overflow");
  return static_cast<int32_t>(size);
}
