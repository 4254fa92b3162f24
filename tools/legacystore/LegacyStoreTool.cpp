/*
 * Command-line tool that seals named values into a password-protected legacy store file, or opens
 * such a file and prints them. Run answers a request for help, otherwise has Parse check the
 * arguments, ReadSecret fetch the password and then the salt, and passes all of it to Write or
 * Read. Results go to out_ and complaints to err_, and the methods hand back the exit status, so
 * the caller only has to return it. Both directions load the system's crypto library at the moment
 * they need it.
 */
#include "LegacyStoreTool.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/parse_number.h"
#include "engine/services/crypto_library.h"
#include "engine/services/encrypted_legacy_store.h"
#include "engine/services/legacy_store_file.h"

namespace {

constexpr const char* kName = "tolvarin_legacy_store";

std::optional<int> WholeNumber(const std::string& text) {
  int v = 0;
  if (!engine::ParseNumber(text, v)) return std::nullopt;
  return v;
}

// Takes off one ending, LF or CRLF, as an editor or echo leaves it. "abc\r\n" becomes "abc", but
// "abc\n\n" keeps one line feed, which then belongs to the secret.
void DropLineEnding(std::string& s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  if (!s.empty() && s.back() == '\r') s.pop_back();
}

}  // namespace

// The iteration limits and the file name come from the engine's constants, so the help cannot
// drift from what Parse enforces.
std::string LegacyStoreTool::Usage() {
  return std::string("usage: ") + kName +
         " write FILE --password-file PWFILE (--salt SALT | --salt-file SFILE)\n"
         "                             [--iterations N] [--allow-text] NAME=VALUE...\n"
         "       " + kName + " read FILE --password-file PWFILE (--salt SALT | --salt-file SFILE) [NAME...]\n"
         "\n"
         "Writes or reads a legacy store file, as the game carries it over from the earlier\n"
         "version (file " + std::string(engine::EncryptedLegacyStore::kFileName) +
         " in the game's data folder). Values are stored as their text.\n"
         "\n"
         "  --password-file PWFILE  the password is this file's contents (one trailing line\n"
         "                          ending dropped); \"-\" reads it from stdin. It is never\n"
         "                          taken from the command line, where process lists show it.\n"
         "  --salt SALT             the salt (visible in process lists; --salt-file is not)\n"
         "  --salt-file SFILE       the salt is this file's contents; \"-\" is stdin\n"
         "  --iterations N          PBKDF2 iterations, " + std::to_string(engine::LegacyStoreFile::kMinIterations) +
         " to " + std::to_string(engine::LegacyStoreFile::kMaxIterations) + " (default " +
         std::to_string(engine::LegacyStoreFile::kDefaultIterations) + ")\n"
         "  --allow-text            write values that are not numbers (the game reads them as\n"
         "                          their defaults)\n"
         "\n"
         "read prints NAME=VALUE lines: the given names, or every value.\n"
         "Exit status: 0 done, 1 the file could not be written, read or opened, or a name is\n"
         "not in it, 2 bad arguments.\n";
}

// Returns the status, so that a caller can report and leave in one statement.
int LegacyStoreTool::BadArguments(const std::string& message) {
  err_ << kName << ": " << message << "\n" << "run " << kName << " --help for the usage\n";
  return kBadArguments;
}

int LegacyStoreTool::Failed(const std::string& file, const std::string& message) {
  err_ << kName << ": " << file << ": " << message << "\n";
  return kFailed;
}

// Checks the form of the command line without opening any file. Order matters only at the front,
// command and then store file; after that options and items may be mixed. The first mistake is
// reported and gives nullopt, so Run must not report it again.
std::optional<LegacyStoreTool::Options> LegacyStoreTool::Parse(const std::vector<std::string>& args) {
  Options o;
  size_t i = 0;
  // The nullopt it returns turns into the empty result of Parse, which lets each check below be a
  // single return.
  auto bad = [this](const std::string& m) {
    BadArguments(m);
    return std::nullopt;
  };
  if (i >= args.size()) return bad("no command (write or read)");
  o.command = args[i++];
  if (o.command != "write" && o.command != "read") return bad("unknown command \"" + o.command + "\"");
  // An option in this place means the file was forgotten; without the check it would be taken for
  // the store's name.
  if (i >= args.size() || args[i].starts_with("--")) return bad(o.command + " needs the store FILE first");
  o.file = args[i++];
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, so a salt may begin with dashes. It moves i
    // past the value, while a still refers to the option itself.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--password-file") {
      if (!value(o.passwordFile)) return bad("--password-file needs a file (or - for stdin)");
    } else if (a == "--salt") {
      std::string s;
      if (!value(s)) return bad("--salt needs a value");
      o.salt = s;
    } else if (a == "--salt-file") {
      if (!value(o.saltFile)) return bad("--salt-file needs a file (or - for stdin)");
    } else if (a == "--iterations" && o.command == "write") {
      std::string n;
      if (!value(n)) return bad("--iterations needs a number");
      auto v = WholeNumber(n);
      if (!v || *v < engine::LegacyStoreFile::kMinIterations || *v > engine::LegacyStoreFile::kMaxIterations) {
        return bad("--iterations must be a whole number from " +
                   std::to_string(engine::LegacyStoreFile::kMinIterations) + " to " +
                   std::to_string(engine::LegacyStoreFile::kMaxIterations));
      }
      o.iterations = *v;
    } else if (a == "--allow-text" && o.command == "write") {
      o.allowText = true;
    } else if (a == "--password") {
      return bad("the password is not taken from the command line; use --password-file");
    } else if (a.starts_with("--")) {
      return bad("unknown option " + a + " for " + o.command);
    } else {
      o.items.push_back(a);
    }
  }
  if (o.passwordFile.empty()) return bad("--password-file is required");
  // Equal sides mean that both or neither were given: with both it is true == true, with neither
  // false == false, and either way the salt is not given exactly once.
  if (o.salt.has_value() == !o.saltFile.empty()) return bad("give the salt once: --salt or --salt-file");
  // The first of the two would read stdin to its end and leave nothing for the second.
  if (o.passwordFile == "-" && o.saltFile == "-") return bad("only one of the password and the salt can come from stdin");
  return o;
}

// Reads the whole of the file, or of in_ for "-", and says in its messages which secret is meant.
// Failures are already reported when it returns nullopt.
std::optional<std::string> LegacyStoreTool::ReadSecret(const std::string& path, const char* what) {
  std::string text;
  if (path == "-") {
    text.assign(std::istreambuf_iterator<char>(in_), std::istreambuf_iterator<char>());
  } else {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      Failed(path, std::string("cannot open the ") + what + " file");
      return std::nullopt;
    }
    text.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  }
  DropLineEnding(text);
  // Tested after the line ending is gone, so a file holding nothing but a newline counts as empty
  // too.
  if (text.empty()) {
    Failed(path == "-" ? "stdin" : path, std::string("the ") + what + " is empty");
    return std::nullopt;
  }
  return text;
}

// Checks every item before loading the library or creating a file, so a bad argument leaves an
// existing store as it was. The map is complete before sealing because the store is written as a
// whole: values already in the file are not merged in.
int LegacyStoreTool::Write(const Options& o, const std::string& password, const std::string& salt) {
  std::map<std::string, std::string> texts;
  for (const std::string& item : o.items) {
    // Splits at the first '=', so A=B=C gives the name A and the value B=C. Names cannot contain
    // the sign, values can.
    size_t eq = item.find('=');
    if (eq == std::string::npos) return BadArguments("\"" + item + "\" is not NAME=VALUE");
    std::string name = item.substr(0, eq);
    std::string text = item.substr(eq + 1);
    if (!engine::LegacyStoreFile::ValidName(name)) {
      return BadArguments("\"" + name + "\" is not a name (printable ASCII without '=')");
    }
    if (texts.count(name) != 0) return BadArguments("\"" + name + "\" is given twice");
    if (!o.allowText && !engine::EncryptedLegacyStore::ReadNumber(text)) {
      return BadArguments("the value of " + name + ", \"" + text + "\", is not a number (--allow-text writes it anyway)");
    }
    texts[name] = text;
  }
  // Zero stands for no choice on the command line.
  int iterations = o.iterations != 0 ? o.iterations : engine::LegacyStoreFile::kDefaultIterations;
  std::string problem;
  auto crypto = engine::CryptoLibrary::Load(engine::CryptoLibrary::kSystemName, &problem);
  if (!crypto) return Failed(o.file, problem);
  auto file = engine::LegacyStoreFile::Seal(*crypto, texts, password, salt, iterations, &problem);
  if (!file) return Failed(o.file, problem);

  // A new file next to the old one, then renamed over it: never half a store.
  std::string tmp = o.file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << file->ToText();
    // Flushed before the test, because a full disk may show only when the buffered text is really
    // written.
    out.flush();
    if (!out) {
      // The form with an error code does not throw, so the write failure is what gets reported
      // even if the cleanup fails as well.
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return Failed(o.file, "cannot write " + tmp);
    }
  }
  // The block above has closed the stream by now, so the complete file is what gets renamed.
  std::error_code ec;
  std::filesystem::permissions(tmp, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, ec);
  std::filesystem::rename(tmp, o.file, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return Failed(o.file, "cannot put the new file in place (" + ec.message() + ")");
  }
  out_ << o.file << ": wrote " << texts.size() << (texts.size() == 1 ? " value" : " values") << "\n";
  return kOk;
}

// Parses the file before loading the library, so a malformed store is reported as such even where
// the library is not available. Nothing is printed until the store has been opened with the
// password and salt.
int LegacyStoreTool::Read(const Options& o, const std::string& password, const std::string& salt) {
  std::ifstream in(o.file, std::ios::binary);
  if (!in) return Failed(o.file, "cannot be opened for reading");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string problem;
  auto file = engine::LegacyStoreFile::Parse(text, &problem);
  if (!file) return Failed(o.file, problem);
  auto crypto = engine::CryptoLibrary::Load(engine::CryptoLibrary::kSystemName, &problem);
  if (!crypto) return Failed(o.file, problem);
  auto texts = file->Open(*crypto, password, salt, &problem);
  if (!texts) return Failed(o.file, problem);
  if (o.items.empty()) {
    for (const auto& [name, value] : *texts) out_ << name << "=" << value << "\n";
    return kOk;
  }
  // A missing name sets the status but does not end the loop: the other names are still printed,
  // and the caller learns from the exit status that something was not there.
  int status = kOk;
  for (const std::string& name : o.items) {
    auto it = texts->find(name);
    if (it == texts->end()) {
      status = Failed(o.file, "has no value \"" + name + "\"");
    } else {
      out_ << name << "=" << it->second << "\n";
    }
  }
  return status;
}

int LegacyStoreTool::Run(const std::vector<std::string>& args) {
  // Help is recognised only as the first argument and comes before Parse, which would refuse it as
  // an unknown command.
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    out_ << Usage();
    return kOk;
  }
  std::optional<Options> o = Parse(args);
  if (!o) return kBadArguments;
  std::optional<std::string> password = ReadSecret(o->passwordFile, "password");
  if (!password) return kFailed;
  std::optional<std::string> salt = o->salt;
  if (!salt) salt = ReadSecret(o->saltFile, "salt");
  if (!salt) return kFailed;
  // Only an empty --salt value gets this far, as ReadSecret refuses an empty file itself. It is
  // therefore answered as a bad argument and not as a failed read.
  if (salt->empty()) return BadArguments("the salt is empty");
  return o->command == "write" ? Write(*o, *password, *salt) : Read(*o, *password, *salt);
}
