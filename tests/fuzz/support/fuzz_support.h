#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared by the fuzz targets: a private runtime folder, quiet logging, and the
// checks that turn a broken promise into a finding.
namespace fuzz_support {

// Once per process: a Qt application, every runtime location below a fresh
// folder (in memory when /dev/shm exists), logging off. Returns the folder.
const QString& prepare();

QByteArray bytes(const std::uint8_t* data, std::size_t size);
void write_file(const QString& path, const QByteArray& bytes);

// Aborts with the message when the condition does not hold: libFuzzer reports
// it as a crash, the corpus replay fails.
void require(bool condition, const char* what);

}  // namespace fuzz_support

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
