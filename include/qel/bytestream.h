/*
 * qel: ByteSink, an abstract output of bytes, and CheckedArrayByteSink,
 * which writes into a caller's array of fixed capacity. UnicodeString's
 * toUTF8 writes through a sink so that callers choose where the bytes go.
 */
#ifndef QEL_BYTESTREAM_H
#define QEL_BYTESTREAM_H

#include "qel/uobject.h"
#include "qel/stringpiece.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * A sink of bytes. Producers call Append; they may first ask for a buffer
 * with GetAppendBuffer, write into it and then Append exactly those bytes,
 * which saves a copy in sinks that hand out their own memory.
 */
class U_COMMON_API ByteSink : public UMemory {
public:
    ByteSink() {}
    virtual ~ByteSink();

    /** Appends n bytes. bytes may be the buffer returned by GetAppendBuffer. */
    virtual void Append(const char *bytes, int32_t n) = 0;

    /**
     * Returns a buffer of at least min_capacity bytes for the next Append,
     * with its size in *result_capacity (desired_capacity_hint says how
     * much the caller could use). The caller passes its own scratch buffer
     * of scratch_capacity bytes, which the sink may return. Returns null
     * with *result_capacity 0 when min_capacity < 1 or the scratch buffer
     * is smaller than min_capacity. The buffer is valid until the next call
     * on the sink.
     */
    virtual char *GetAppendBuffer(int32_t min_capacity, int32_t desired_capacity_hint, char *scratch,
                                  int32_t scratch_capacity, int32_t *result_capacity);

    /** Delivers buffered bytes to their destination; the base does nothing. */
    virtual void Flush();

private:
    ByteSink(const ByteSink &) = delete;
    ByteSink &operator=(const ByteSink &) = delete;
};

/**
 * A sink over a caller's array: bytes that do not fit are dropped and the
 * sink remembers that it overflowed. It does not NUL-terminate.
 */
class U_COMMON_API CheckedArrayByteSink : public ByteSink {
public:
    /** Writes into outbuf of capacity bytes (a negative capacity counts as 0). */
    CheckedArrayByteSink(char *outbuf, int32_t capacity);
    virtual ~CheckedArrayByteSink();

    /** Appends what fits of the n bytes; sets the overflow flag for the rest. */
    virtual void Append(const char *bytes, int32_t n) override;
    /** Returns the free part of the array when it holds min_capacity bytes, else scratch. */
    virtual char *GetAppendBuffer(int32_t min_capacity, int32_t desired_capacity_hint, char *scratch,
                                  int32_t scratch_capacity, int32_t *result_capacity) override;

    /** Bytes written so far. */
    int32_t NumberOfBytesWritten() const { return size_; }
    /** True when some Append did not fit. */
    UBool Overflowed() const { return overflowed_; }

private:
    char *outbuf_;
    const int32_t capacity_;
    int32_t size_;
    UBool overflowed_;

    CheckedArrayByteSink() = delete;
    CheckedArrayByteSink(const CheckedArrayByteSink &) = delete;
    CheckedArrayByteSink &operator=(const CheckedArrayByteSink &) = delete;
};

/**
 * A sink appending to any string class with append(const char *, size),
 * for example std::string. Header-only: it is instantiated by the caller.
 */
template <typename StringClass>
class StringByteSink : public ByteSink {
public:
    explicit StringByteSink(StringClass *dest) : dest_(dest) {}
    virtual void Append(const char *data, int32_t n) override { dest_->append(data, n); }

private:
    StringClass *dest_;
};

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_BYTESTREAM_H */
