/*
 * qel: StringPiece, a read-only view of bytes (pointer and length), used
 * to hand UTF-8 text to the library without copying it.
 */
#ifndef QEL_STRINGPIECE_H
#define QEL_STRINGPIECE_H

#include "qel/uobject.h"

#ifdef __cplusplus

U_NAMESPACE_BEGIN

/**
 * A pointer to bytes and their number. The bytes are the caller's and must
 * outlive the piece; they need not be NUL-terminated.
 */
class U_COMMON_API StringPiece : public UMemory {
public:
    /** An empty piece. */
    StringPiece() : ptr_(nullptr), length_(0) {}
    /** The NUL-terminated bytes at str (null: empty). */
    StringPiece(const char *str);
    /** length bytes from offset. */
    StringPiece(const char *offset, int32_t len) : ptr_(offset), length_(len) {}
    /** Any string class with data() and length()/size(), e.g. std::string. */
    template <typename StringClass,
              typename = decltype(static_cast<const char *>(((const StringClass *)0)->data())),
              typename = decltype(((const StringClass *)0)->size())>
    StringPiece(const StringClass &str) : ptr_(str.data()), length_((int32_t)str.size()) {}
    /** The rest of x from pos (pos pinned to 0..x.length()). */
    StringPiece(const StringPiece &x, int32_t pos);
    /** len bytes of x from pos; pos and len pinned to x. */
    StringPiece(const StringPiece &x, int32_t pos, int32_t len);

    StringPiece(const StringPiece &) = default;
    StringPiece &operator=(const StringPiece &) = default;

    /** The first byte (may be null for an empty piece). */
    const char *data() const { return ptr_; }
    /** Number of bytes. */
    int32_t size() const { return length_; }
    /** Number of bytes. */
    int32_t length() const { return length_; }
    /** True when there are no bytes. */
    UBool empty() const { return length_ == 0; }

    /** Makes the piece empty. */
    void clear() {
        ptr_ = nullptr;
        length_ = 0;
    }
    /** Views len bytes at data. */
    void set(const char *data, int32_t len) {
        ptr_ = data;
        length_ = len;
    }
    /** Views the NUL-terminated bytes at str (null: empty). */
    void set(const char *str);

    /** Drops the first n bytes (n must be 0..length()). */
    void remove_prefix(int32_t n) {
        if (n >= 0) {
            if (n > length_) {
                n = length_;
            }
            ptr_ += n;
            length_ -= n;
        }
    }
    /** Drops the last n bytes (n must be 0..length()). */
    void remove_suffix(int32_t n) {
        if (n >= 0) {
            if (n <= length_) {
                length_ -= n;
            } else {
                length_ = 0;
            }
        }
    }

    /** Marks "to the end" for substr. */
    static const int32_t npos = 0x7fffffff;

    /** len bytes from pos, both pinned to this piece. */
    StringPiece substr(int32_t pos, int32_t len = npos) const { return StringPiece(*this, pos, len); }

private:
    const char *ptr_;
    int32_t length_;
};

/** True when both pieces hold the same bytes. */
U_COMMON_API UBool operator==(const StringPiece &x, const StringPiece &y);

/** True when the pieces differ. */
inline UBool operator!=(const StringPiece &x, const StringPiece &y) { return !(x == y); }

U_NAMESPACE_END

#endif /* __cplusplus */
#endif /* QEL_STRINGPIECE_H */
