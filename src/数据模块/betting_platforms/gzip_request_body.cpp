#include "数据模块/betting_platforms/gzip_request_body.h"

#include <libdeflate.h>

#include <memory>
#include <stdexcept>

QByteArray gzip_request_body(const QByteArray& body) {
  // libdeflate at its fastest level: a large order's numbers come out about
  // as small as zlib's default makes them, in a fraction of its time, and
  // the order is waiting. Its gzip header holds modification time 0.
  struct Free {
    void operator()(libdeflate_compressor* compressor) const {
      libdeflate_free_compressor(compressor);
    }
  };
  const std::unique_ptr<libdeflate_compressor, Free> compressor(libdeflate_alloc_compressor(1));
  if (!compressor) {
    throw std::runtime_error("gzip: no compressor");
  }
  const auto size = static_cast<std::size_t>(body.size());
  QByteArray out(qsizetype(libdeflate_gzip_compress_bound(compressor.get(), size)),
                 Qt::Uninitialized);
  const std::size_t written = libdeflate_gzip_compress(compressor.get(), body.constData(), size,
                                                       out.data(), std::size_t(out.size()));
  if (written == 0) {
    throw std::runtime_error("gzip: compression did not finish");
  }
  out.resize(qsizetype(written));
  return out;
}
