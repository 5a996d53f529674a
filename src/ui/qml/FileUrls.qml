import QtQuick

// File URL helpers of the attachment viewer.
QtObject {
    // The first "/api/" becomes "/"; the rest is unchanged.
    function correctFileUrl(url) {
        const s = String(url)
        const i = s.indexOf("/api/")
        return i < 0 ? s : s.slice(0, i) + "/" + s.slice(i + 5)
    }
    // Text after the last ".", lower case; the whole URL in lower case when it has no ".".
    function extension(url) {
        const s = String(url)
        const i = s.lastIndexOf(".")
        return (i < 0 ? s : s.slice(i + 1)).toLowerCase()
    }
    // "http://host..." or "https://host..." (any letter case), nothing else.
    function isWebAddress(url) {
        return /^https?:\/\/[^\/\s?#]+/i.test(String(url))
    }
    function isImageExtension(ext) {
        return ["jpg", "jpeg", "png", "gif", "webp"].indexOf(ext) >= 0
    }
}
