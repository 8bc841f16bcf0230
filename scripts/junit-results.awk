# awk -f scripts/junit-results.awk <ctest --output-junit file>
# One line per test: "pass NAME", "fail NAME" or "skip NAME<TAB>REASON", the
# reason being the text GoogleTest printed under "Skipped". A test CTest did
# not run for another cause (no executable, ...) is a failure.
function unescape(s) {
    gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "'", s)
    gsub(/&amp;/, "\\&", s)
    return s
}
function attribute(line, key,    rest) {
    if (!match(line, key "=\"[^\"]*\""))
        return ""
    rest = substr(line, RSTART + length(key) + 2, RLENGTH - length(key) - 3)
    return unescape(rest)
}
function finish() {
    if (name == "")
        return
    if (status == "run")
        print "pass " name
    else if (status == "notrun" && skipped == "SKIP_REGULAR_EXPRESSION_MATCHED")
        print "skip " name "\t" (reason == "" ? "no reason given" : reason)
    else if (status == "disabled")
        print "skip " name "\tdisabled"
    else
        print "fail " name
    name = ""
}
/^[ \t]*<testcase / {
    finish()
    name = attribute($0, "name"); status = attribute($0, "status")
    skipped = ""; reason = ""; inReason = 0
    next
}
/^[ \t]*<skipped / { skipped = attribute($0, "message"); next }
/^\[  SKIPPED \] / { inReason = 0; next }
inReason { line = unescape($0); if (line != "") reason = (reason == "" ? line : reason " " line); next }
/: Skipped$/ { inReason = 1; next }
END { finish() }
