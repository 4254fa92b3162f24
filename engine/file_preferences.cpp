/*
 * Loads the saved preferences at construction and afterwards passes changes to a SaveWriter.
 * Changed only sets a flag; HandOver turns the flag into one snapshot of all values, and
 * TellOutcomes later reports how the writes went. EndFrame does both without waiting, and Flush
 * waits for the writer in between.
 */
#include "engine/file_preferences.h"

#include <filesystem>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/damaged_store.h"
#include "engine/data_error.h"
#include "engine/json_reader.h"

namespace engine {

FilePreferences::FilePreferences(std::string path, WriteReport report)
    : path_(std::move(path)), report_(std::move(report)) {
  if (path_.empty()) return;
  writer_ = std::make_unique<SaveWriter>(path_);
  RemoveStaleTemporaries(path_);
  std::error_code ec;
  if (!std::filesystem::exists(path_, ec)) return;
  std::string text;
  std::vector<std::string> problems;
  try {
    text = JsonReader::ReadText(path_);
    ReplaceValues(MemoryPreferences::FromJson(JsonReader::Parse(text, path_), &problems));
  } catch (const std::exception& e) {
    DamagedStore damage(path_, "the saved preferences", "on defaults");
    damage.Unreadable(e.what());
    writable_ = damage.writable();
    openProblem_ = damage.message();
    return;
  }
  if (problems.empty()) return;
  // The bad entries read as their defaults.
  DamagedStore damage(path_, "the saved preferences", "on defaults");
  damage.PartlyBad(problems, text);
  writable_ = damage.writable();
  openProblem_ = damage.message();
  // Written again now, so the next start reads the good entries without complaint.
  if (!writable_) return;
  // Flush writes nothing unless the changed flag is set.
  Changed();
  Flush();
}

FilePreferences::~FilePreferences() { Flush(); }

// With an empty path the flag stays false, which keeps HandOver from using the writer that was
// never made.
void FilePreferences::Changed() { changed_ = !path_.empty(); }

void FilePreferences::EndFrame() {
  HandOver();
  TellOutcomes();
}

void FilePreferences::Flush() {
  HandOver();
  if (writer_) writer_->Flush();
  TellOutcomes();
}

bool FilePreferences::lastWriteOk() {
  Flush();
  return lastWriteOk_;
}

void FilePreferences::HandOver() {
  if (!changed_) return;
  // Cleared even when writing is barred, so the refusal is reported once per batch of changes and
  // not every frame.
  changed_ = false;
  if (!writable_) {
    Tell(false, "the file could not be read and is kept as it is");
    return;
  }
  // Invalid UTF-8 in a value is replaced; the default handler would throw.
  writer_->Write(ToJson().dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void FilePreferences::TellOutcomes() {
  if (!writer_) return;
  const std::vector<SaveWriter::Outcome> outcomes = writer_->TakeOutcomes();
  // lastWriteOk_ ends up with the result of the last outcome in the list.
  for (const SaveWriter::Outcome& outcome : outcomes) Tell(outcome.ok, outcome.why);
  if (!outcomes.empty()) Wrote();
}

void FilePreferences::Tell(bool ok, const std::string& why) {
  lastWriteOk_ = ok;
  if (report_) report_(ok, why);
}

}  // namespace engine
