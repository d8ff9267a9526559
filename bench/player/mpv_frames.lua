-- Printed when the comparator player ends: the frames it dropped and showed.
mp.register_event("shutdown", function()
    local dropped = (mp.get_property_number("frame-drop-count", 0) or 0)
                  + (mp.get_property_number("decoder-frame-drop-count", 0) or 0)
    io.stdout:write(string.format("mpv_dropped=%d\n", dropped))
    io.stdout:flush()
end)
