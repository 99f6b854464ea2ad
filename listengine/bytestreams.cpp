/*
 * Adapts standard streams to the engine's byte source and sink, and fills a buffer from a source
 * that may hand over fewer bytes than asked.
 */
#include "listengine/bytestreams.h"

#include <istream>
#include <ostream>

namespace kennfix::listengine {

std::size_t ReadFully(ByteSource& in, char* buffer, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const std::size_t got = in.Read(buffer + filled, size - filled);
        // A zero count stops the loop whether the input ended or failed; callers tell the two
        // apart through Failed.
        if (got == 0)
            break;
        filled += got;
    }
    return filled;
}

std::size_t StreamSource::Read(char* buffer, std::size_t size)
{
    if (!m_in)
        return 0;
    m_in.read(buffer, static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(m_in.gcount());
}

bool StreamSource::Failed() const
{
    return m_in.bad();
}

bool StreamSink::Write(std::string_view bytes)
{
    m_out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(m_out);
}

bool StreamSink::Flush()
{
    m_out.flush();
    return static_cast<bool>(m_out);
}

}  // namespace kennfix::listengine
