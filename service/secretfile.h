#pragma once

#include <QString>

#include <optional>

// A password kept in a file that other users cannot read, or in the environment.
namespace SecretFile {

struct Result {
    std::optional<QString> secret; // nullopt: none given
    QString error;                 // names the file and the reason; empty when fine
};

// The first line of path (empty path: the variable env, empty: none). A file
// that others may read or write, or that is not a regular file, is refused.
Result read(const QString &path, const char *env);

} // namespace SecretFile
