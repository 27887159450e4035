#pragma once

#include <string_view>

#include "download/OutputStream.h"
#include "platform/File.h"

namespace keplo::download {

/// An OutputStream over an open file; owns the file and closes it when destroyed.
class FileStream final : public OutputStream {
  public:
    explicit FileStream(platform::File file) : file_(std::move(file)) {}

    /// Opens an existing file for reading and writing without truncating it, or creates it empty.
    static FileStream OpenOrCreate(std::string_view path);

    int64_t Position() const override { return file_.Position(); }
    void Seek(int64_t position) override { file_.Seek(position); }
    int64_t Size() const override { return file_.Size(); }
    void SetSize(int64_t size) override { file_.SetSize(size); }
    void Write(const char* data, std::size_t n) override { file_.WriteAll(data, n); }
    void Close() { file_.Close(); }
    const platform::File& Handle() const { return file_; }

  private:
    platform::File file_;
};

}  // namespace keplo::download
