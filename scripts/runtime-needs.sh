#!/usr/bin/env bash
# Prints, as a Markdown list, what the given programs and plug-ins need on the
# machine that runs them, read from the binaries themselves: for Linux (ELF)
# files the oldest glibc and libstdc++ that carry every symbol version they
# use and each other library with the Debian package that has it; for Windows
# (PE) files the DLLs they import.
# Usage: runtime-needs.sh FILE...  (bundles' folders are searched for binaries)
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: runtime-needs.sh FILE..." >&2; exit 2; }

# The first GCC release whose libstdc++ has each symbol version.
gcc_of_glibcxx() {
    case $1 in
    3.4.28) echo "GCC 9.3 or 10" ;;
    3.4.29) echo "GCC 11" ;;
    3.4.30) echo "GCC 12" ;;
    3.4.31) echo "GCC 13.1" ;;
    3.4.32) echo "GCC 13.2" ;;
    3.4.33) echo "GCC 14" ;;
    *) echo "the GCC release that brought GLIBCXX_$1" ;;
    esac
}
# The libraries that come with the C and C++ runtimes, named by their versions instead.
runtime_library() { [[ $1 =~ ^(libc|libm|libdl|libpthread|librt|libgcc_s|libstdc\+\+|ld-linux-x86-64)\.so ]]; }

elves=() pes=()
while read -r file; do
    case $(head -c 4 "$file" | od -An -c | tr -d ' ') in
    177ELF) elves+=("$file") ;;
    MZ*) pes+=("$file") ;;
    esac
done < <(find "$@" -type f | sort)

newest() { sort -t. -k1,1n -k2,2n -k3,3n | tail -1; }
if [ ${#elves[@]} -gt 0 ]; then
    versions=$(objdump -T "${elves[@]}" 2>/dev/null | grep -o '(GLIBC\(XX\)\?_[0-9.]*)' | tr -d '()' | sort -u)
    glibc=$(echo "$versions" | sed -n 's/^GLIBC_//p' | newest)
    glibcxx=$(echo "$versions" | sed -n 's/^GLIBCXX_//p' | newest)
    echo "- Linux x86-64 with glibc $glibc or newer (GLIBC_$glibc)"
    [ -n "$glibcxx" ] &&
        echo "- libstdc++ from $(gcc_of_glibcxx "$glibcxx") or newer (GLIBCXX_$glibcxx)"
    # A binary inside a bundle goes by the bundle's name.
    for file in "${elves[@]}"; do
        name=$(sed -E 's|.*/([^/]+\.(vst3\|lv2))/.*|\1|; t; s|.*/||' <<<"$file")
        objdump -p "$file" | awk -v f="$name" '$1 == "NEEDED" { print $2, f }'
    done | sort -u | while read -r library user; do
        runtime_library "$library" || echo "$library $user"
    done | awk '{ users[$1] = users[$1] (users[$1] ? ", " : "") $2 } END { for (l in users) print l, users[l] }' |
        sort | while read -r library users; do
            # Each reader takes its whole input: one that stops early kills
            # the writer with SIGPIPE, which pipefail makes a failure.
            path=$(ldconfig -p | awk -v l="$library" '$1 == l && /x86-64/ && !p { p = $NF } END { print p }')
            # dpkg knows a file by the path its package ships it at: on a
            # merged /usr that is /lib or /usr/lib, so both are asked.
            owner=""
            if [ -n "$path" ]; then
                owner=$(dpkg -S "$(realpath "$path")" 2>/dev/null || dpkg -S "$path" 2>/dev/null ||
                    dpkg -S "/lib/${path#/usr/lib/}" 2>/dev/null || true)
            fi
            package=$(cut -d: -f1 <<<"$owner" | sed -n 1p)
            echo "- \`$library\`${package:+ (Debian and Ubuntu package \`$package\`)}, for $users"
        done
fi
if [ ${#pes[@]} -gt 0 ]; then
    dlls=$(for file in "${pes[@]}"; do
        x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p'
    done | tr 'a-z' 'A-Z' | sort -u | paste -sd, | sed 's/,/, /g')
    echo "- 64-bit Windows; nothing to install besides: the programs and plug-ins carry their"
    echo "  runtime inside and use only the system's own $dlls"
fi
