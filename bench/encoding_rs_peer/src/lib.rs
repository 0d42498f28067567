//! C entry points over encoding_rs for the UTF benchmark. Each one checks the
//! destination size that encoding_rs asks for and returns -1 instead of
//! letting a panic cross the C boundary.

use std::slice;

/// UTF-8 to UTF-16, ill-formed sequences replaced with U+FFFD. The
/// destination must hold at least src_len + 1 units. Returns the number of
/// units written, or -1 when the destination is too small.
#[no_mangle]
pub unsafe extern "C" fn qel_peer_encoding_rs_utf8_to_utf16(
    src: *const u8,
    src_len: usize,
    dst: *mut u16,
    dst_len: usize,
) -> isize {
    if dst_len < src_len + 1 {
        return -1;
    }
    let s = slice::from_raw_parts(src, src_len);
    let d = slice::from_raw_parts_mut(dst, dst_len);
    encoding_rs::mem::convert_utf8_to_utf16(s, d) as isize
}

/// UTF-16 to UTF-8, unpaired surrogates replaced with U+FFFD. The
/// destination must hold at least 3 * src_len bytes. Returns the number of
/// bytes written, or -1 when the destination is too small.
#[no_mangle]
pub unsafe extern "C" fn qel_peer_encoding_rs_utf16_to_utf8(
    src: *const u16,
    src_len: usize,
    dst: *mut u8,
    dst_len: usize,
) -> isize {
    if dst_len < src_len.saturating_mul(3) {
        return -1;
    }
    let s = slice::from_raw_parts(src, src_len);
    let d = slice::from_raw_parts_mut(dst, dst_len);
    encoding_rs::mem::convert_utf16_to_utf8(s, d) as isize
}

/// The length of the longest well-formed UTF-8 prefix of src.
#[no_mangle]
pub unsafe extern "C" fn qel_peer_encoding_rs_utf8_valid_up_to(src: *const u8, src_len: usize) -> usize {
    encoding_rs::Encoding::utf8_valid_up_to(slice::from_raw_parts(src, src_len))
}
