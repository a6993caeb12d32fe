// generate DIALECT CALLS SEED FOLDER [dated|carrier]: writes a benchmark workload
// into FOLDER: kalvor.cfg, a phone directory of 300 stations and a usage log
// of CALLS completed calls with the noise of a real log, the same for the same
// seed. DIALECT is telix, telixdeutsch or telemate. The calls span about
// seven years from 1994; with "dated", the five years 1995 to 1999, and the
// configuration lists the prefixes of Region 200 under #ZONE2; with
// "carrier", the same from December 1999 on, and every second station is
// dialled through the carrier 01039.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fon_writer.h"

namespace {

struct Random {
  std::uint64_t state;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) {
    return static_cast<int>(next() % static_cast<std::uint64_t>(n));
  }
};

struct Keywords {
  const char* connect;
  const char* elapsed;
  const char* exit;
};

const char* const kPrefixes0[] = {"0711", "07141", "07150", "07156"};
const char* const kPrefixes1[] = {"0703", "0704", "07151", "07152", "07181"};
// Zone 2 within 200 km, of the zone 2 prefixes 020 to 098 that stations get.
const char* const kPrefixes200[] = {"021", "022", "062", "072", "073", "074",
                                    "076", "077", "079", "089", "093", "097"};
const char* const kWords[] = {"Mailbox", "BBS",  "Online", "Box",
                              "Treff",   "Nord", "Sued",   "Ost",
                              "West",    "Fido", "Net"};
const char* const kTowns[] = {"Stuttgart", "Esslingen", "Hamburg", "Berlin",
                              "Bremen",    "Koeln",     "Ulm",     "Kiel",
                              "Bonn",      "Jena"};

struct Clock {
  int year = 1994, month = 1, day = 1;
  int days_in_month() const {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
  }
  void advance() {
    if (++day > days_in_month()) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
};

void put_time(std::string& out, int seconds) {
  char text[16];
  seconds %= 86400;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600,
                seconds / 60 % 60, seconds % 60);
  out += text;
}

void put_date(std::string& out, const Clock& c, bool telemate) {
  char text[16];
  if (telemate) {
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", c.month, c.day,
                  c.year % 100);
  } else {
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", c.year % 100, c.month,
                  c.day);
  }
  out += text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 6 ? argv[5] : "";
  if (argc != 5 && !(argc == 6 && (mode == "dated" || mode == "carrier"))) {
    std::fprintf(stderr,
                 "usage: generate telix|telixdeutsch|telemate CALLS SEED "
                 "FOLDER [dated|carrier]\n");
    return 2;
  }
  const bool dated = argc == 6;
  const bool carrier = mode == "carrier";
  const std::string dialect = argv[1];
  const long calls = std::atol(argv[2]);
  Random random{std::strtoull(argv[3], nullptr, 10)};
  const std::string folder = argv[4];
  const bool telemate = dialect == "telemate";
  const Keywords keywords =
      dialect == "telixdeutsch"
          ? Keywords{"Verbunden mit    ",
                     "Vergangene Zeit:    ", "Telix beendet."}
          : Keywords{"Connected with   ",
                     "Elapsed time:       ", "Exiting Telix."};

  std::string cfg = "; benchmark\r\n#TERMPROG\r\n";
  cfg += dialect == "telix"          ? "TELIX"
         : dialect == "telixdeutsch" ? "TELIXDEUTSCH"
                                     : "TELEMATE";
  cfg += "\r\n#ZONE0\r\n";
  for (const char* p : kPrefixes0) cfg += std::string(p) + "\r\n";
  cfg += "#ZONE1\r\n";
  for (const char* p : kPrefixes1) cfg += std::string(p) + "\r\n";
  if (dated) {
    cfg += "#ZONE2\r\n";
    for (const char* p : kPrefixes200) cfg += std::string(p) + "\r\n";
  }

  std::vector<fonwrite::Station> stations;
  for (int i = 0; i < 300; ++i) {
    std::string name = std::string(kWords[random.below(11)]) + " " +
                       kTowns[random.below(10)] + " " + std::to_string(i);
    std::string number;
    switch (random.below(3)) {
      case 0:
        number = kPrefixes0[random.below(4)];
        break;
      case 1:
        number = kPrefixes1[random.below(5)];
        break;
      default:
        number = std::to_string(20 + random.below(79)).insert(0, 1, '0');
        break;
    }
    number += ' ';
    number += std::to_string(100000 + random.below(900000));
    if (carrier && i % 2 == 1) number.insert(0, "01039 ");
    stations.push_back({name, number});
  }

  const std::string log_name = folder + (telemate ? "/tm.use" : "/telix.use");
  const std::string fon_name = folder + (telemate ? "/tm.fon" : "/telix.fon");
  std::FILE* fon = std::fopen(fon_name.c_str(), "wb");
  std::FILE* cfg_file = std::fopen((folder + "/kalvor.cfg").c_str(), "wb");
  std::FILE* log = std::fopen(log_name.c_str(), "wb");
  if (fon == nullptr || cfg_file == nullptr || log == nullptr) {
    std::fprintf(stderr, "generate: cannot write into %s\n", folder.c_str());
    return 1;
  }
  const std::string directory = fonwrite::encode(
      telemate ? fonwrite::Format::kTelemate : fonwrite::Format::kTelix,
      stations);
  std::fwrite(directory.data(), 1, directory.size(), fon);
  std::fwrite(cfg.data(), 1, cfg.size(), cfg_file);

  Clock clock;
  if (dated) clock.year = 1995;
  if (carrier) {
    clock.year = 1999;
    clock.month = 12;
  }
  // About seven years of calls, or the five from 1995 to 1999.
  const long calls_per_day = calls / (dated ? 1700 : 2500) + 1;
  std::string out;
  const auto line = [&](int seconds, const Clock& c, const std::string& text) {
    if (telemate) {
      put_time(out, seconds);
      out += ' ';
      put_date(out, c, true);
      out += "  ";
    } else {
      put_date(out, c, false);
      out += "  ";
      put_time(out, seconds);
      out += "  ";
    }
    out += text;
    out += "\r\n";
  };
  for (long call = 0; call < calls;) {
    if (call % calls_per_day == 0) clock.advance();
    // Calls of a day follow each other through the day.
    const long slot = 86400 / calls_per_day;
    const int start =
        static_cast<int>((call % calls_per_day) * slot +
                         random.below(static_cast<int>(slot) / 2 + 1)) +
        5;
    const int length = 10 + random.below(random.below(10) == 0 ? 7200 : 900);
    const int end = start + length;
    const bool unknown = random.below(20) == 0;
    char unknown_name[32];
    std::snprintf(unknown_name, sizeof unknown_name, "Unbekannt %d",
                  random.below(50));
    const std::string& name =
        unknown ? std::string(unknown_name)
                : stations[static_cast<std::size_t>(random.below(300))].name;
    char baud[16];
    std::snprintf(baud, sizeof baud, "%d", 2400 << random.below(4));
    // Most sessions move a file or two, each logged with its details.
    const int transfers = random.below(20) < 6 ? 0 : 1 + (random.below(3) == 0);
    const auto transfer = [&](int seconds, bool zmodem_style) {
      char text[96];
      const char* direction = random.below(4) == 0 ? "upload" : "download";
      std::snprintf(text, sizeof text,
                    zmodem_style ? "Zmodem %s of F%05d.ZIP, %d bytes, %d cps"
                                 : "%s: F%05d.ZIP %d bytes %d cps Zmodem",
                    direction, random.below(100000),
                    1000 + random.below(900000), 200 + random.below(3000));
      line(seconds, clock, text);
    };
    if (telemate) {
      line(start, clock, std::string("Online ") + baud + " baud");
      line(start + 2, clock, "Connect to " + name);
      if (unknown) continue;
      for (int t = 0; t < transfers; ++t)
        transfer(start + length * (t + 1) / (transfers + 1), false);
      line(end, clock, random.below(5) == 0 ? "End session" : "Offline");
      out += "\r\n";
    } else {
      if (random.below(10) == 0) line(start - 5, clock, "Telix started");
      line(start, clock, keywords.connect + name);
      if (unknown) continue;
      line(start, clock,
           std::string("Baud rate ") + baud + ", error correction on");
      for (int t = 0; t < transfers; ++t)
        transfer(start + length * (t + 1) / (transfers + 1), true);
      if (random.below(10) == 0) {
        line(end, clock, keywords.exit);
        line(end, clock, std::string(keywords.elapsed) + "00:00:00");
      } else {
        std::string value;
        put_time(value, length);
        line(end, clock, std::string(keywords.elapsed) + value);
      }
    }
    ++call;
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), log);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), log);
  const bool ok = std::fclose(log) == 0 && std::fclose(fon) == 0 &&
                  std::fclose(cfg_file) == 0;
  return ok ? 0 : 1;
}
