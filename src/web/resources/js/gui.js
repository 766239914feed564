// Shows or hides the element `slave` as the check box `ctl` is ticked.
function doOnOff(ctl, slave) {
    document.getElementById(slave).style.display = ctl.checked ? "block" : "none";
}

// The reverse: hides the element `slave` while `ctl` is ticked.
function doRevOnOff(ctl, slave) {
    document.getElementById(slave).style.display = ctl.checked ? "none" : "block";
}
