/*
 * Moves mixer line settings between the mixer, the working snapshot MixerWork and the three preset
 * files. Capture reads each connection of destinations 0 and 1 into consecutive records. Apply
 * writes as many records back as the mixer now has connections. The file routines store MixerWork
 * as 1000 bytes. Every path passes through MixerWork, so each load, save or capture overwrites it.
 */
#include "mixer/mixer_presets.h"

#include <algorithm>
#include <exception>

#include "common/error.h"
#include "common/little_endian.h"

namespace kelvado {

namespace {

// The field order here is the order of the record's bytes on disk. index must be below 5.
int32_t* Field(MixerLineSetting& line, size_t index) {
  int32_t* fields[] = {&line.Destination, &line.Connection, &line.LeftVolume, &line.RightVolume,
                       &line.Mute};
  return fields[index];
}

}  // namespace

std::array<uint8_t, kSnapshotBytes> MixerSnapshot::toBytes() const {
  std::array<uint8_t, kSnapshotBytes> bytes{};
  for (size_t k = 0; k < kSnapshotRecords; ++k) {
    MixerLineSetting line = lines[k];
    for (size_t f = 0; f < 5; ++f) {
      // Record k, field f starts at byte k*20+f*4, so record 2's Mute starts at 2*20+4*4 = 56.
      PutLe(&bytes[k * 20 + f * 4], static_cast<uint32_t>(*Field(line, f)), 4);
    }
  }
  return bytes;
}

void MixerSnapshot::fromBytes(const uint8_t* bytes, size_t size) {
  // Starting from the current contents lets a short file leave the later records as they were.
  auto image = toBytes();
  std::copy_n(bytes, std::min(size, kSnapshotBytes), image.begin());
  for (size_t k = 0; k < kSnapshotRecords; ++k) {
    for (size_t f = 0; f < 5; ++f)
      *Field(lines[k], f) = static_cast<int32_t>(GetLe(&image[k * 20 + f * 4], 4));
  }
}

void MixerPresets::CaptureMixer() {
  if (!mixer_.usable()) return;
  mixer_.refresh();
  size_t k = 0;
  for (int d = 0; d < 2; ++d) {
    const int connections = mixer_.connectionCount(d);
    // Records fill in order across both destinations and stop at 50. Records past the mixer's
    // lines keep their earlier values.
    for (int c = 0; c < connections && k < kSnapshotRecords; ++c, ++k) {
      const LineValues v = mixer_.GetLineSetting(d, c);
      MixerWork.lines[k] = {d, c, v.leftVolume, v.rightVolume, v.mute};
    }
  }
}

void MixerPresets::ApplyMixer() {
  if (!mixer_.usable()) return;
  mixer_.refresh();
  // The count comes from the mixer, not from the file, and is capped at 50. With 7 and 5
  // connections, records 0 to 11 are applied.
  const size_t in_use = std::min<size_t>(
      static_cast<size_t>(mixer_.connectionCount(0) + mixer_.connectionCount(1)), kSnapshotRecords);
  for (size_t k = 0; k < in_use; ++k) {
    const MixerLineSetting& r = MixerWork.lines[k];
    // A preset from another sound card may name lines this mixer lacks: leave them alone.
    if (!mixer_.hasLine(r.Destination, r.Connection)) continue;
    mixer_.SetLineSetting(r.Destination, r.Connection, {r.LeftVolume, r.RightVolume, r.Mute});
    // Only the low byte of Mute decides the separate mute call.
    mixer_.SetLineMute(r.Destination, r.Connection, (r.Mute & 0xFF) != 0);
  }
}

void MixerPresets::SaveMixerFile(const std::string& file_name) {
  const auto bytes = MixerWork.toBytes();
  WriteFileAtomically(files_, file_name, bytes.data(), bytes.size());
}

void MixerPresets::LoadMixerFile(const std::string& file_name) {
  if (!files_.exists(file_name)) return;
  const std::string content = ReadFileContent(files_, file_name, kSnapshotBytes);
  MixerWork.fromBytes(reinterpret_cast<const uint8_t*>(content.data()), content.size());
}

void MixerPresets::applyPreset(const MixerSnapshot& preset) {
  MixerWork = preset;
  ApplyMixer();
}

void MixerPresets::captureInto(Preset preset) {
  CaptureMixer();
  // kFiles pairs each Preset with a member pointer, so this copies MixerWork into the chosen
  // preset.
  this->*kFiles[preset].snapshot = MixerWork;
  unread_[preset] = false;
}

// A missing file gives its preset what MixerWork holds, as does one that fails to load.
void MixerPresets::loadPresets() {
  std::exception_ptr first_error;
  for (const Preset preset : {kRecord, kReceive, kTransmit}) {
    try {
      LoadMixerFile(kFiles[preset].file);
      unread_[preset] = false;
    } catch (const Error&) {
      unread_[preset] = true;
      if (!first_error) first_error = std::current_exception();
    }
    this->*kFiles[preset].snapshot = MixerWork;
  }
  if (first_error) std::rethrow_exception(first_error);
}

void MixerPresets::savePresets() {
  std::exception_ptr first_error;
  for (const Preset preset : {kRecord, kReceive, kTransmit}) {
    // Skipping an unread preset keeps its unreadable file from being overwritten. captureInto
    // clears the flag.
    if (unread_[preset]) continue;
    MixerWork = this->*kFiles[preset].snapshot;
    try {
      SaveMixerFile(kFiles[preset].file);
    } catch (const Error&) {
      if (!first_error) first_error = std::current_exception();
    }
  }
  if (first_error) std::rethrow_exception(first_error);
}

}  // namespace kelvado
