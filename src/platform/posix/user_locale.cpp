/*
 * Formats and parses dates, maps case and shifts times between the local zone and UTC. The
 * functions share locale objects that are made on first use and kept. FormatDateTime and
 * ParseDateTime both start from DateFormat, so what one writes the other can read. A local time
 * passes through tm fields as if it were UTC; zone rules come in only in ToLocalTime and
 * ToUniversalTime.
 */
#include "platform/user_locale.h"

#include <langinfo.h>

#include <clocale>
#include <ctime>
#include <cwctype>

#include "platform/unicode.h"

namespace quendra {
namespace {

using std::chrono::local_seconds;
using std::chrono::seconds;
using std::chrono::sys_seconds;

// A locale of our own, so that the calling program's is neither needed nor changed.
class Locale {
 public:
  explicit Locale(const char* name) : locale_(newlocale(LC_ALL_MASK, name, nullptr)) {
    // The name may be of a locale that is not installed. "C" then stands in, as the functions that
    // take a locale need a real one.
    if (locale_ == nullptr) locale_ = newlocale(LC_ALL_MASK, "C", nullptr);
  }
  Locale(const Locale&) = delete;
  Locale& operator=(const Locale&) = delete;
  ~Locale() { freelocale(locale_); }

  locale_t Get() const { return locale_; }

 private:
  locale_t locale_;
};

locale_t UserLocale() {
  static const Locale locale("");
  return locale.Get();
}

// With the century, so that a date can be read back.
std::string DateFormat() {
  std::string format = nl_langinfo_l(D_FMT, UserLocale());
  // Turns "%m/%d/%y" into "%m/%d/%Y".
  if (const size_t year = format.find("%y"); year != std::string::npos) format[year + 1] = 'Y';
  return format;
}

tm ToFields(local_seconds time) {
  const time_t count = time.time_since_epoch().count();
  tm fields{};
  // The time is local already, so gmtime_r() splits it up without applying a zone again.
  gmtime_r(&count, &fields);
  return fields;
}

}  // namespace

char16_t DecimalSeparator() {
  // Decoded first, because a separator outside ASCII takes several bytes.
  const std::u16string separator = FromUTF8(AsBytes(nl_langinfo_l(RADIXCHAR, UserLocale())));
  return separator.empty() ? u'.' : separator[0];
}

std::u16string UpperCaseUnicode(std::u16string_view text) {
  static const Locale unicode("C.UTF-8");
  std::u16string upper(text);
  // Each unit is mapped by itself, so the text keeps its length, and a letter such as "ß" is not
  // expanded to "SS".
  for (char16_t& character : upper) character = static_cast<char16_t>(towupper_l(character, unicode.Get()));
  return upper;
}

std::u16string FormatDateTime(local_seconds time) {
  const bool midnight = time == std::chrono::floor<std::chrono::days>(time);
  const std::string format = DateFormat() + (midnight ? "" : " %X");
  const tm fields = ToFields(time);
  char text[256];
  // strftime_l() returns the length written, or 0 when the buffer is too small, which gives an
  // empty text.
  return FromUTF8(AsBytes({text, strftime_l(text, sizeof text, format.c_str(), &fields, UserLocale())}));
}

std::optional<local_seconds> ParseDateTime(std::u16string_view text) {
  const std::string narrow(AsChars(ToUTF8(text)));
  for (const std::string& date : {DateFormat(), std::string("%Y-%m-%d")}) {
    for (const char* time : {" %X", " %H:%M:%S", "T%H:%M:%S", " %H:%M", ""}) {
      tm fields{};
      const char* end = strptime_l(narrow.c_str(), (date + time).c_str(), &fields, UserLocale());
      // A format counts only when it uses up the whole text: "2021-03-04 07:08" fails with the
      // seconds and matches " %H:%M".
      if (end == nullptr || *end != '\0') continue;
      // timegm() would turn the 30th of February into a day of March.
      const int day = fields.tm_mday;
      // timegm() writes the corrected date back into the fields: 2021-02-30 becomes the 2nd of
      // March, the day no longer matches, and the next format is tried.
      const time_t count = timegm(&fields);
      if (fields.tm_mday == day) return local_seconds(seconds(count));
    }
  }
  return std::nullopt;
}

local_seconds ToLocalTime(sys_seconds time) {
  const time_t count = time.time_since_epoch().count();
  tm fields{};
  // localtime_r() need not look at the zone setting itself, as localtime() does.
  tzset();
  return local_seconds(seconds(localtime_r(&count, &fields) != nullptr ? count + fields.tm_gmtoff : count));
}

sys_seconds ToUniversalTime(local_seconds time) {
  tm fields = ToFields(time);
  // Lets mktime() find out whether daylight saving time applies on that date.
  fields.tm_isdst = -1;
  return sys_seconds(seconds(mktime(&fields)));
}

}  // namespace quendra
