# The software centre's entry judged by AppStream's own validator, pedantic notes included, the
# same way under Debian 12's AppStream 0.16 and Debian 13's 1.0. The notes the entry may get are
# listed here, each with why it stays; any other note, or a verdict that fails, fails the check.
# Usage: source testing/appstream.sh; appstream_check validate FILE | validate-tree ROOT
#        (prints the validator's report and returns 1 when the check fails)

# The notes that stay, as the validator prints them after the place: "TAG ARGUMENT".
APPSTREAM_ACCEPTED=(
    # AppStream 1.0 warns of a desktop application without a homepage URL (0.16 does not ask).
    # The project has no public homepage yet; the entry gets its <url type="homepage"> then.
    "url-homepage-missing"
    # Pedantic: the id's last part is capitalised, the common form of desktop ids
    # (org.gnome.Maps). The id stays: software centres match the installed entry and its
    # reviews on it, and docks and favourites name the desktop file org.emberlet.Emberlet.desktop,
    # so a new id would part users from both.
    "cid-contains-uppercase-letter org.emberlet.Emberlet"
    # AppStream 0.16 predates <developer>, which 1.0 asks for in place of <developer_name>, and
    # calls it an unknown element, an info: the entry still validates there.
    "unknown-tag developer"
)
# Of those, the ones that fail the verdict by their severity, lowered to an info so that the
# validator passes the entry on them. Only a validator that has the tag gets its override (0.16
# refuses an override of a tag it does not know, and does not raise that tag either).
APPSTREAM_OVERRIDES=(url-homepage-missing=info)

appstream_check() {
    local command=$1 path=$2 override probe overrides=() args=(--no-net --pedantic) out rc notes
    for override in "${APPSTREAM_OVERRIDES[@]}"; do
        probe=$(LC_ALL=C appstreamcli validate --no-net --override="$override" /dev/null 2>&1 || true)
        [[ "$probe" == *"is not recognized"* ]] || overrides+=("$override")
    done
    if [ ${#overrides[@]} -gt 0 ]; then
        args+=("--override=$(IFS=,; echo "${overrides[*]}")")
    fi
    out=$(LC_ALL=C appstreamcli "$command" "${args[@]}" "$path" 2>&1) && rc=0 || rc=$?
    notes=$(grep -E '^ *[EWIP]: ' <<<"$out" | sed -E 's/^ *[EWIP]: [^ ]+ //' |
        grep -vxF -f <(printf '%s\n' "${APPSTREAM_ACCEPTED[@]}") || true)
    if [ "$rc" -ne 0 ] || [ -n "$notes" ]; then
        echo "appstreamcli $command ${args[*]} $path: status $rc, notes not accepted:"
        echo "${notes:-(none)}"
        echo "--- the validator's report:"
        echo "$out"
        return 1
    fi
}
