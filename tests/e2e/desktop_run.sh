#!/usr/bin/env bash
# The built console on a real X desktop (Xvfb with openbox), driven with xdotool as a person would
# drive it: the first start of a fresh program folder (settings wizard, then the logon with the
# password the set-up step printed), every navigation window the console has (each opened, its title
# checked, one record of each kind it saves saved, closed), the exit question answered first with
# Cancel and then with OK; then the database is checked, and a second start logs on as the user the
# run added.
#
# usage: desktop_run.sh PROGRAM_FOLDER [ARTIFACT_FOLDER]
#   PROGRAM_FOLDER   the built program folder (build/program); it is copied, never changed
#   ARTIFACT_FOLDER  where a failed run leaves its screenshot and the console's output
# Exit status: 0 passed, 1 failed, 77 skipped (a tool the desktop needs is not installed); with
# ZOV_FAIL_ON_SKIP set (as CI sets it) a missing tool fails the run instead.
set -uo pipefail

BUILT=${1:?usage: desktop_run.sh PROGRAM_FOLDER [ARTIFACT_FOLDER]}
ARTIFACTS=${2:-}
BUILT=$(cd "$BUILT" && pwd)
SKIP=77
TIMEOUT=${ZOV_E2E_TIMEOUT:-30} # seconds any one window may take to appear or go

for tool in Xvfb openbox xdotool wmctrl xmodmap xdpyinfo import convert sqlite3 cmp iconv xdg-open xclip \
    unzip xmllint; do
    if ! command -v "$tool" >/dev/null; then
        echo "[ skipped  ] Desktop.FirstStartEveryWindowAndExit: $tool is not installed" \
            "(scripts/install-deps installs the desktop tools)"
        if [ -n "${ZOV_FAIL_ON_SKIP:-}" ] && [ "$ZOV_FAIL_ON_SKIP" != 0 ]; then
            echo "FAIL: skipped, and a skip fails this run (ZOV_FAIL_ON_SKIP)"
            exit 1
        fi
        exit $SKIP
    fi
done
for f in ZovManager zov-setup; do
    [ -x "$BUILT/$f" ] || { echo "FAIL: $BUILT/$f is not built"; exit 1; }
done

export LC_ALL=C.UTF-8
WORK=$(mktemp -d "${TMPDIR:-/tmp}/zov-e2e.XXXXXX")
FOLDER=$WORK/program
APP_PID=""
XVFB_PID=""
WM_PID=""

cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$WM_PID" ] && kill "$WM_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

step() { echo "== $*"; }

# Ends the run as failed, leaving a screenshot, the window list and the console's output behind.
fail() {
    echo "FAIL: $*"
    echo "windows:"
    wmctrl -l 2>/dev/null | sed 's/^/  /'
    if [ -n "$ARTIFACTS" ]; then
        mkdir -p "$ARTIFACTS"
        import -window root "$ARTIFACTS/failure.png" 2>/dev/null && echo "screenshot: $ARTIFACTS/failure.png"
        cp "$WORK/console.log" "$ARTIFACTS/console.log" 2>/dev/null
        cp -r "$FOLDER/Logs" "$ARTIFACTS/" 2>/dev/null
    fi
    echo "console output:"
    sed 's/^/  /' "$WORK/console.log" 2>/dev/null | tail -20
    exit 1
}

# ---- windows, by their exact titles ----

# "id<TAB>title" of every managed window.
windows() {
    wmctrl -l 2>/dev/null | sed -nE 's/^(0x[0-9a-f]+) +-?[0-9]+ +[^ ]+ (.*)$/\1\t\2/p'
}
window_id() { windows | awk -F'\t' -v t="$1" '$2 == t { print $1; exit }'; }

# Waits for a window of the title; prints its id.
wait_window() {
    local title=$1 id i
    for ((i = 0; i < TIMEOUT * 10; i++)); do
        id=$(window_id "$title")
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
wait_gone() {
    local i
    for ((i = 0; i < TIMEOUT * 10; i++)); do
        [ -z "$(window_id "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}
# Waits until the window of the id carries the title (the time-out in seconds may be given).
wait_title() {
    local id=$1 title=$2 limit=${3:-$TIMEOUT} i
    for ((i = 0; i < limit * 10; i++)); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$title" ] && return 0
        sleep 0.1
    done
    return 1
}
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || fail "window $1 cannot be activated"; }

# A message box of the title: waits for it, answers with the key, waits until it is gone.
answer_box() {
    local title=$1 key=$2 box
    box=$(wait_window "$title") || fail "no box \"$title\" appeared"
    activate "$box"
    xdotool key "$key"
    wait_gone "$title" || fail "the box \"$title\" stayed after $key"
}

type_text() { xdotool type --delay 40 -- "$1"; }

# Every character beyond ASCII that the run types gets a spare key of its own, so that typing it
# needs no change of the keyboard map in between (xdotool's own way drops characters).
map_characters() {
    local text=$1 ch cp i=0 args=() seen=""
    local free=($(xmodmap -pke | awk 'NF == 3 { print $2 }'))
    for ((k = 0; k < ${#text}; k++)); do
        ch=${text:k:1}
        [[ $ch == [[:ascii:]] ]] && continue
        [[ $seen == *"$ch"* ]] && continue
        seen+=$ch
        # xdotool keeps one free key for itself
        [ $((i + 1)) -lt ${#free[@]} ] || fail "more characters to type than spare keys"
        cp=$(printf '%04X' "'$ch")
        args+=(-e "keycode ${free[i]} = U$cp U$cp")
        i=$((i + 1))
    done
    [ ${#args[@]} -eq 0 ] || xmodmap "${args[@]}" || fail "the keyboard map cannot be set"
}

# ---- the desktop ----

step "virtual desktop"
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
exec 3>&-
for ((i = 0; i < 100; i++)); do
    [ -s "$WORK/display" ] && break
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
done
[ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
export DISPLAY=":$(head -1 "$WORK/display")"
xdpyinfo >/dev/null 2>&1 || fail "the display $DISPLAY does not answer"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
WM_PID=$!
for ((i = 0; i < 100; i++)); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

# The texts the run types, one place for all, so that their characters are mapped once.
COMPANY="测试代理公司"
ERRAND_COMPANY="甲公司"
PROCESS_COMPANY="乙公司"
CONTRACT_NO="HT001"
CONTRACT_CUSTOMER="丙公司"
NEW_USER="小王"
NEW_USER_PASSWORD="wang2009"
WRAP_TYPED="甲" # the start of an account set's name, in the handover sheet's name box
map_characters "$COMPANY$ERRAND_COMPANY$PROCESS_COMPANY$CONTRACT_CUSTOMER$NEW_USER$WRAP_TYPED"

# ---- a fresh program folder, as an installation has it ----

step "fresh program folder"
mkdir -p "$FOLDER" "$WORK/home" "$WORK/runtime"
chmod 700 "$WORK/runtime"
cp -a "$BUILT/." "$FOLDER/"
rm -rf "$FOLDER/DB/Admin.zov" "$FOLDER/DB/Config/Config.zov" "$FOLDER/Logs" "$FOLDER/Contracts" \
    "$FOLDER/Update" "$FOLDER/ZovManager.lock"
"$FOLDER/zov-setup" --databases "$FOLDER" || fail "zov-setup --databases failed"
SETUP_OUT=$("$FOLDER/zov-setup" --first-supervisor "$FOLDER" </dev/null) || fail "zov-setup --first-supervisor failed"
PASSWORD=$(sed -n 's/^Its password, shown this once: //p' <<<"$SETUP_OUT")
[ -n "$PASSWORD" ] || fail "zov-setup printed no password: $SETUP_OUT"
SCAN=$WORK/scan.jpg
convert -size 40x30 xc:red "$SCAN" || fail "no scan picture"

sql() { sqlite3 -batch -noheader "$FOLDER/DB/Admin.zov" "$1"; }
expect_sql() { # statement, expected output, what it shows
    local got
    got=$(sql "$1") || fail "sqlite3 cannot read the database"
    [ "$got" = "$2" ] || fail "$3: expected [$2], found [$got]"
}

start_console() {
    env QT_QPA_PLATFORM=xcb HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/runtime" \
        "$FOLDER/ZovManager" >>"$WORK/console.log" 2>&1 &
    APP_PID=$!
}
# The exit status of the console once it has ended (within the time-out), or fails.
wait_exit() {
    local i
    for ((i = 0; i < TIMEOUT * 10; i++)); do
        if ! kill -0 "$APP_PID" 2>/dev/null; then
            wait "$APP_PID"
            local rc=$?
            APP_PID=""
            return $rc
        fi
        sleep 0.1
    done
    fail "the console did not end"
}

# What the windows find that comes from outside the console: a customer with its contract (the
# console never adds one), the accountants' workload with its industries, and a client's log file.
CUSTOMER="丁客户"
CUSTOMER_ID=41
NEW_FEE=800
RECEIVED=1200
WRAP_NAME="甲账套"
YEAR=$(date +%Y)
MONTH=$(date +%-m)
sql "INSERT INTO TBL_Income_Basic (CUS_Id, CUS_Name, CUS_PayMethod, CUS_MonthlyPay, CUS_ContractValidBegin,
        CUS_ContractValidEnd) VALUES ($CUSTOMER_ID, '$CUSTOMER', 1, 500, '2020-01-15', '2030-01-15')" ||
    fail "the customer cannot be stored"
sql "INSERT INTO TBL_Kind (KND_ID, KND_Name) VALUES (1, '商业'), (2, '服务业')" || fail "the industries cannot be stored"
sql "INSERT INTO TBL_Accountant_Stat (ACC_Name, ACC_AccountWrapName, ACC_Year, ACC_Month, ACC_BillCount,
        ACC_ReceiptCount, ACC_Industry, ACC_Location, ACC_ReceiptFlag)
     VALUES ('李会计', '$WRAP_NAME', $YEAR, $MONTH, 30, 60, 1, '北京', 1),
            ('李会计', '乙账套', $YEAR, $MONTH, 12, 20, 2, '上海', 0)" || fail "the workload cannot be stored"
mkdir -p "$FOLDER/upload"
printf '2009-6-1 9:00:00,张会计,结账,成功\r\n2009-6-2 10:30:00,张会计,反结账,成功\r\n' |
    iconv -f UTF-8 -t GB18030 >"$FOLDER/upload/甲客户.dat" || fail "no client log file"

# Workbook copies go to the Documents folder of the run's home, and the desktop's default program
# for them (xdg-open finds it there) is one of the run's own that notes what it was given, so that
# no spreadsheet program starts on the desktop.
mkdir -p "$WORK/home/Documents" "$WORK/home/.config" "$WORK/home/.local/share/applications"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$WORK" >"$WORK/open-document"
chmod +x "$WORK/open-document"
XLSX_TYPE=application/vnd.openxmlformats-officedocument.spreadsheetml.sheet
printf '[Desktop Entry]\nType=Application\nName=open-document\nExec=%s %%f\nMimeType=%s;\nNoDisplay=true\n' \
    "$WORK/open-document" "$XLSX_TYPE" >"$WORK/home/.local/share/applications/zov-e2e-open.desktop"
printf '[Default Applications]\n%s=zov-e2e-open.desktop\n' "$XLSX_TYPE" >"$WORK/home/.config/mimeapps.list"
EXPORTS="$WORK/home/Documents/ZovManager/导出"

# ---- the first start: the wizard, then the logon ----

step "first start: the settings wizard"
start_console
WIZARD=$(wait_window "系统设置向导") || fail "the first start did not show the settings wizard"
[ -z "$(window_id "系统登录")" ] || fail "the logon window showed before the wizard"
activate "$WIZARD"
# Enter moves from box to box.
type_text "$COMPANY"
xdotool key Return
type_text "Zhang San"
xdotool key Return
type_text "010-12345678"
xdotool key Return
type_text "Chaoyang Road 1"
xdotool key Return
type_text "010-87654321"
xdotool key Return
type_text "100020"
xdotool key Return
type_text "office@example.cn"
xdotool key alt+s
wait_gone "系统设置向导" || fail "the wizard stayed after its submit"
expect_sql "SELECT PROXY_CompName || '|' || PROXY_CompCorporation || '|' || PROXY_CompTel || '|' || PROXY_CompAddress || '|' || PROXY_CompFax || '|' || PROXY_CompPostcode || '|' || PROXY_CompEmail FROM TBL_ProxyCompInfo" \
    "$COMPANY|Zhang San|010-12345678|Chaoyang Road 1|010-87654321|100020|office@example.cn" \
    "the wizard's company information"

step "logon with the set-up password"
log_on() { # password; the name is the one preselected or picked before
    local logon
    logon=$(wait_window "系统登录") || fail "no logon window"
    activate "$logon"
    [ -n "${1:-}" ] || return 0
    xdotool key Return # from the name to the password
    type_text "$1"
    xdotool key alt+n
}
log_on "$PASSWORD"
TITLE="${COMPANY}服务端管理系统"
MAIN=$(wait_window "$TITLE") || fail "the main window \"$TITLE\" did not open after the logon"
wait_gone "系统登录" || fail "the logon window stayed"

# ---- the main window's layout, found on the screen ----

# The navigation panel lies below the menu bar, whose height depends on the fonts: the top band is
# the first dark row at the left edge of the window.
import -window "$MAIN" "$WORK/main.png" 2>/dev/null || fail "no screenshot of the main window"
BAND_TOP=$(convert "$WORK/main.png" -crop 1x200+2+0 -depth 8 txt:- |
    sed -nE 's/^0,([0-9]+): \(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3 \4/p' |
    awk '$2 + $3 + $4 < 384 { print $1; exit }')
[ -n "$BAND_TOP" ] || fail "the top band of the main window was not found"
# Below the band (72 pixels) and the tab strip (28): the navigation panel, 180 pixels wide, and the
# area of the child windows beside it.
PANEL_TOP=$((BAND_TOP + 100))
AREA_LEFT=180
AREA_TOP=$PANEL_TOP

# The navigation labels by their place in the panel (top in twips, 15 to the pixel).
declare -A LABEL_TOP=([工作管理]=720 [客户交接]=1470 [收款管理]=2160 [外勤管理]=2910 [用户管理]=3660
    [合同管理]=4410 [上机日志]=5190)

click_at() { xdotool mousemove --window "$MAIN" "$1" "$2" click 1; }

# Inside the workload window, from the area's corner: its second tab (past the first, about 120
# pixels wide from 16 on), and a cell of either view's grid (below the tabs, its frame and its
# header row).
TAB_X=200
TAB_Y=62
GRID_X=90
GRID_Y=125
# A cell of the handover sheet: its first item's number.
SHEET_X=76
SHEET_Y=188

# Opens the window of a navigation label and brings it to the maximised state, in which the main
# window's title names it: a double click on the title bar of a child window first shown where the
# area begins. A window that shows a box as it opens has it answered with OK first.
open_navigation() {
    local label=$1 caption=${2:-$1} box=${3:-} try
    activate "$MAIN"
    click_at 118 $((PANEL_TOP + LABEL_TOP[$label] / 15 + 10))
    if [ -n "$box" ]; then
        answer_box "$box" Return
        activate "$MAIN"
    fi
    # The double click is queued behind the label's click, so it finds the window open; a desktop
    # slow to pass it on gets it again.
    for try in 1 2 3; do
        xdotool mousemove --window "$MAIN" $((AREA_LEFT + 150)) $((AREA_TOP + 10)) click --repeat 2 --delay 80 1
        wait_title "$MAIN" "$TITLE - [$caption]" $((TIMEOUT / 3 + 1)) && return 0
    done
    fail "the navigation label $label did not open \"$caption\""
}
# Closes the active child window with F12 and waits for the title to name the window left.
close_child() { # expected title afterwards
    activate "$MAIN"
    xdotool key F12
    wait_title "$MAIN" "$1" || fail "F12 did not close the window (the title is not \"$1\")"
}
# The rows of a grid as its copy puts them on the clipboard, empty rows left out: a click on the
# cell at x y, select all, copy.
grid_copy() {
    local i text=""
    # Emptied first (xclip holds the empty text until the copy takes the clipboard over).
    xclip -selection clipboard -i </dev/null
    click_at "$1" "$2"
    xdotool key ctrl+a ctrl+c
    for ((i = 0; i < TIMEOUT * 10; i++)); do
        text=$(xclip -o -selection clipboard -t UTF8_STRING 2>/dev/null | tr -d '\r' | grep -v '^[[:space:]]*$')
        [ -n "$text" ] && break
        sleep 0.1
    done
    printf '%s\n' "$text"
}
expect_rows() { # rows found, rows expected, what they are
    [ "$1" = "$2" ] || fail "$3: expected
$2
found
$1"
}
# The text of a cell of a workbook's sheet, read from its XML parts: the sheet found by its name
# through the workbook and its relations, a shared string through its index.
xlsx_cell() { # file, sheet name, cell reference
    local book rels id target sheet cell type value
    book=$(unzip -p "$1" xl/workbook.xml) || return 1
    rels=$(unzip -p "$1" xl/_rels/workbook.xml.rels) || return 1
    id=$(xmllint --xpath "string(//*[local-name()='sheet'][@name='$2']/@*[local-name()='id'])" - <<<"$book")
    [ -n "$id" ] || return 1
    target=$(xmllint --xpath "string(//*[local-name()='Relationship'][@Id='$id']/@Target)" - <<<"$rels")
    case $target in
    /*) target=${target#/} ;;
    *) target=xl/$target ;;
    esac
    sheet=$(unzip -p "$1" "$target") || return 1
    cell="//*[local-name()='c'][@r='$3']"
    type=$(xmllint --xpath "string($cell/@t)" - <<<"$sheet")
    case $type in
    s)
        value=$(xmllint --xpath "string($cell/*[local-name()='v'])" - <<<"$sheet")
        unzip -p "$1" xl/sharedStrings.xml |
            xmllint --xpath "string(//*[local-name()='si'][$((value + 1))])" -
        ;;
    inlineStr) xmllint --xpath "string($cell/*[local-name()='is'])" - <<<"$sheet" ;;
    *) xmllint --xpath "string($cell/*[local-name()='v'])" - <<<"$sheet" ;;
    esac
}

# F3 in a record editor; the saved box is answered with OK.
save_record() {
    xdotool key F3
    answer_box "提示信息" Return
    activate "$MAIN"
}

# ---- one step per navigation window ----

step "外勤管理: the query window, an errand record and a process record"
open_navigation 外勤管理
xdotool key F2 # a new record of the kind the box shows: errands
wait_title "$MAIN" "$TITLE - [外勤代办事项维护界面]" || fail "F2 did not open the errand record editor"
xdotool key Down # the company name, below the consigner
type_text "$ERRAND_COMPANY"
xdotool key Return
save_record
close_child "$TITLE - [外勤管理]"
# The kind box follows the name box: process records.
click_at $((AREA_LEFT + 1 + 82 + 20)) $((AREA_TOP + 28 + 10))
xdotool key Tab Down
xdotool key F2
wait_title "$MAIN" "$TITLE - [外勤代办流程维护界面]" || fail "F2 did not open the process record editor"
type_text "$PROCESS_COMPANY"
xdotool key Return
save_record
close_child "$TITLE - [外勤管理]"
close_child "$TITLE"
expect_sql "SELECT count(*) || '|' || group_concat(FCD_CompanyName) FROM TBL_For_Com_Detail" "1|$ERRAND_COMPANY" \
    "the errand record"
expect_sql "SELECT count(*) || '|' || group_concat(FCF_CompanyName) FROM TBL_For_Com_Flow" "1|$PROCESS_COMPANY" \
    "the process record"

step "收款管理: the fee list, the customer's fee terms and a receipt"
# The customer has paid nothing since 2020: the list names it as it opens.
open_navigation 收款管理 收款管理 欠费客户提示信息
# The list's first row, below its two header rows (the grid's rows are 16 pixels high).
ROW1_X=$((AREA_LEFT + 100))
ROW1_Y=$((AREA_TOP + 70 + 33 + 8))
click_at "$ROW1_X" "$ROW1_Y"
xdotool key alt+r
TERMS=$(wait_window "$CUSTOMER") || fail "客户管理(&R) did not open the customer's fee terms"
activate "$TERMS"
xdotool key Tab ctrl+a # from the pay method to the monthly fee
type_text "$NEW_FEE"
xdotool key F3
answer_box "提示信息" Return
wait_gone "$CUSTOMER" || fail "the fee terms editor stayed after its save"
expect_sql "SELECT CUS_PayMethod || '|' || CUS_MonthlyPay || '|' || CUS_ContractValidBegin || '|' || CUS_ContractValidEnd FROM TBL_Income_Basic" \
    "1|$NEW_FEE.0|2020-01-15|2030-01-15" "the customer's changed fee terms"
activate "$MAIN"
xdotool mousemove --window "$MAIN" "$ROW1_X" "$ROW1_Y" click --repeat 2 --delay 80 1
LEDGER=$(wait_window "$CUSTOMER") || fail "a double click on the customer did not open its receipts"
activate "$LEDGER"
# From the year to the months, and along January's row to the amount received.
xdotool key Tab Right Right
type_text "$RECEIVED"
xdotool key F3
answer_box "提示信息" Return
wait_gone "$CUSTOMER" || fail "the receipts ledger stayed after its save"
expect_sql "SELECT DET_CusId || '|' || DET_Year || '|' || DET_Month || '|' || DET_Fare FROM TBL_Income_Detail" \
    "$CUSTOMER_ID|2020|1|$RECEIVED.0" "the receipt"
close_child "$TITLE"

step "上机日志: the operation log imports the client's file as it opens"
open_navigation 上机日志
close_child "$TITLE"
expect_sql "SELECT LOG_GuestName || '|' || LOG_LogDate || '|' || LOG_LogUserName || '|' || LOG_LogOp || '|' || LOG_LogState FROM TBL_Log ORDER BY log_logid" \
    "甲客户|2009-06-01 09:00:00|张会计|结账|成功
甲客户|2009-06-02 10:30:00|张会计|反结账|成功" "the imported log rows"

step "客户交接: the handover sheet of an account set, copied into a workbook"
open_navigation 客户交接 客户交接单
# The name box has the focus: the start of the name, the suggestion below it, then 确定.
type_text "$WRAP_TYPED"
xdotool key Down Return alt+n
# The sheet names the account set once 确定 has run, as its own copy shows; the copy comes after.
SHEET_ROWS=$(grid_copy $((AREA_LEFT + SHEET_X)) $((AREA_TOP + SHEET_Y)))
grep -qx "客户名称:	$WRAP_NAME		" <<<"$SHEET_ROWS" || fail "确定 did not put the account set into the sheet:
$SHEET_ROWS"
xdotool key alt+w
OPENED=""
for ((i = 0; i < TIMEOUT * 10; i++)); do
    OPENED=$(head -1 "$WORK/opened" 2>/dev/null)
    [ -n "$OPENED" ] && break
    [ -z "$(window_id "提示信息")" ] || fail "复制数据到Excel(&W) showed a box"
    sleep 0.1
done
[ -n "$OPENED" ] || fail "复制数据到Excel(&W) opened no copy"
[ "$(dirname "$OPENED")" = "$EXPORTS" ] || fail "the copy $OPENED is not in $EXPORTS"
[ -s "$OPENED" ] || fail "the copy $OPENED is missing or empty"
[ "$(ls "$EXPORTS" | wc -l)" -eq 1 ] || fail "more than one file in $EXPORTS: $(ls "$EXPORTS")"
[ -z "$(window_id "提示信息")" ] || fail "复制数据到Excel(&W) showed a box"
cmp -s "$OPENED" "$FOLDER/Dat/ReadKJJJD.DAT" && fail "the copy is the template itself, unfilled"
# The copy's texts at their cells: the head with the agency, today and the account set, then the
# form's items.
expect_cell() { # reference, expected text, what it is
    local got
    got=$(xlsx_cell "$OPENED" "会计交接单" "$1") || fail "the copy has no sheet 会计交接单"
    [ "$got" = "$2" ] || fail "$3 (cell $1 of the copy): expected [$2], found [$got]"
}
expect_cell A1 "$COMPANY" "the agency"
expect_cell A2 "${YEAR}年会计档案交接记录" "the title"
expect_cell A3 "$(date +%Y)年$(date +%-m)月$(date +%-d)日" "today's date"
expect_cell A4 "客户名称:" "the account set's label"
expect_cell B4 "$WRAP_NAME" "the account set"
ITEMS=(总分类账 现金日记账 银行存款日记账 明细分类账汇总 会计报表 纳税申报表 增值税进项抵扣联 综合申报密码
    个人所得税明细申报密码 IC卡 安装盘 录入器)
for ((n = 1; n <= ${#ITEMS[@]}; n++)); do
    expect_cell "A$((n + 5))" "$n" "the number of item $n"
    expect_cell "B$((n + 5))" "${ITEMS[n - 1]}" "item $n"
done
expect_cell A18 13 "the empty item 13"
expect_cell A28 "本表一式两份：公司一份、客户一份，双方须妥善保存。" "the sheet's foot"
close_child "$TITLE"

step "工作管理: the workload statistics of both tabs"
open_navigation 工作管理
# Each view's rows as its grid copies them (a click on its first cell, select all, copy); the
# month boxes start at this month, the fixture's; rows come in the order of the names' text. The
# first tab counts by accountant: account sets, vouchers, documents, the first industry and the
# other one.
expect_rows "$(grid_copy $((AREA_LEFT + GRID_X)) $((AREA_TOP + GRID_Y)))" \
    "李会计	2	42	80	服务业	商业" "the statistics by accountant"
# The second tab, by account set: its hidden key, name, place, accountant, whether this month's
# papers came back, vouchers, documents and industry.
click_at $((AREA_LEFT + TAB_X)) $((AREA_TOP + TAB_Y))
expect_rows "$(grid_copy $((AREA_LEFT + GRID_X)) $((AREA_TOP + GRID_Y)))" \
    "0	乙账套	上海	李会计	否	12	20	服务业
0	$WRAP_NAME	北京	李会计	是	30	60	商业" "the statistics by account set"
close_child "$TITLE"

step "合同管理: the contract archive and an upload"
open_navigation 合同管理
xdotool key alt+u
UPLOAD=$(wait_window "合同信息") || fail "合同上传 did not open the upload dialog"
activate "$UPLOAD"
type_text "$CONTRACT_NO"
xdotool key Tab
type_text "$CONTRACT_CUSTOMER"
xdotool key Tab space # 浏览: the file chooser
CHOOSER=""
for ((i = 0; i < TIMEOUT * 10; i++)); do
    CHOOSER=$(windows | awk -F'\t' -v main="$TITLE - [合同管理]" \
        '$2 != main && $2 != "合同信息" { print $1; exit }')
    [ -n "$CHOOSER" ] && break
    sleep 0.1
done
[ -n "$CHOOSER" ] || fail "浏览 did not open the file chooser"
activate "$CHOOSER"
type_text "$SCAN"
xdotool key Return
for ((i = 0; i < TIMEOUT * 10; i++)); do
    [ -z "$(windows | awk -F'\t' -v id="$CHOOSER" '$1 == id')" ] && break
    sleep 0.1
done
activate "$UPLOAD"
xdotool key alt+n
answer_box "提示" Return
wait_gone "合同信息" || fail "the upload dialog stayed after the upload"
close_child "$TITLE"
expect_sql "SELECT CON_NO || '|' || CON_CustomerName || '|' || CON_Path FROM TBL_Contract_Mag" \
    "$CONTRACT_NO|$CONTRACT_CUSTOMER|$FOLDER/Contracts/$CONTRACT_NO.jpg" "the filed contract"
cmp -s "$SCAN" "$FOLDER/Contracts/$CONTRACT_NO.jpg" || fail "the stored copy differs from the scan"
[ ! -w "$FOLDER/Contracts/$CONTRACT_NO.jpg" ] || [ "$(id -u)" -eq 0 ] ||
    fail "the stored copy is not read-only"

step "用户管理: the user list and a new user"
open_navigation 用户管理
xdotool key F2
EDITOR=$(wait_window "新增用户") || fail "F2 did not open the user editor"
activate "$EDITOR"
type_text "$NEW_USER"
xdotool key Tab
type_text "$NEW_USER_PASSWORD"
xdotool key Tab Down Down Tab # the authority: 外勤
type_text "e2e"
xdotool key F3
answer_box "提示" Return
wait_gone "新增用户" || fail "the user editor stayed after its save"
close_child "$TITLE"
expect_sql "SELECT USR_Name || '|' || USR_Auth || '|' || USR_Desc || '|' || (USR_Pwd LIKE '\$argon2id\$%') FROM TBL_Admin_User ORDER BY USR_Id" \
    "admin|1|主管|1
$NEW_USER|2|e2e|1" "the users"

# ---- the exit question ----

step "exit: Cancel keeps the console, OK ends it"
wmctrl -i -c "$MAIN"
answer_box "提示信息" Escape
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null || fail "Cancel on the exit question ended the console"
[ "$(window_id "$TITLE")" = "$MAIN" ] || fail "the main window is gone after Cancel"
wmctrl -i -c "$MAIN"
answer_box "提示信息" Return
wait_exit || fail "the console ended with status $?"
[ -z "$(windows)" ] || fail "windows are left after the exit"

step "the database afterwards"
expect_sql "PRAGMA integrity_check" "ok" "the database's own check"
expect_sql "SELECT USR_Name FROM TBL_Admin_User WHERE USR_Default = 1" "admin" "the user preselected next time"
if [ -d "$FOLDER/Logs" ] && [ -n "$(cat "$FOLDER"/Logs/*.log 2>/dev/null)" ]; then
    fail "the daily log names failures: $(iconv -f GB18030 -t UTF-8 "$FOLDER"/Logs/*.log | head -5)"
fi

# ---- the next start: no wizard, the new user logs on ----

step "second start: the logon as the new user"
start_console
LOGON=$(wait_window "系统登录") || fail "the second start did not show the logon window"
[ -z "$(window_id "系统设置向导")" ] || fail "the wizard showed again"
activate "$LOGON"
xdotool key Down # the list holds admin, then the new user
log_on "$NEW_USER_PASSWORD"
MAIN=$(wait_window "$TITLE") || fail "the new user could not log on"
wmctrl -i -c "$MAIN"
answer_box "提示信息" Return
wait_exit || fail "the console ended with status $?"
expect_sql "SELECT USR_Name FROM TBL_Admin_User WHERE USR_Default = 1" "$NEW_USER" \
    "the user preselected after the second logon"

echo "PASS: first start, 外勤管理, 收款管理, 上机日志, 客户交接, 工作管理, 合同管理, 用户管理, exit question, second start"
exit 0
