# Wraps the help page into a single-file web archive (MHTML): cmake -DHTML=in -DMHT=out -P this
file(READ "${HTML}" page)
set(boundary "----=_NextPart_Tessaro_Help")
set(head "From: <Saved by Tessaro Communication Tool>
Subject: Tessaro Communication Tool Help
MIME-Version: 1.0
Content-Type: multipart/related;
\ttype=\"text/html\";
\tboundary=\"${boundary}\"

This is a multi-part message in MIME format.

--${boundary}
Content-Type: text/html; charset=\"utf-8\"
Content-Transfer-Encoding: 8bit
Content-Location: file:///Tessaro(Help).html

")
set(tail "
--${boundary}--
")
set(archive "${head}${page}${tail}")
# MIME lines end in CR LF.
string(REPLACE "\r\n" "\n" archive "${archive}")
string(REPLACE "\n" "\r\n" archive "${archive}")
file(WRITE "${MHT}" "${archive}")
