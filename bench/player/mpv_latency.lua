-- Latency of the comparator player, read from its own events; run with
--   --idle=once --force-window=immediate --script-opts=latency-clip=CLIP
-- Prints "window" when its window is up (the caller timestamps it), then
-- open_ms (load command to first picture) and seek_paused_ms / seek_playing_ms for
-- each of the 20 seeks shared with player_latency (the same percentages), then quits.
local clip = mp.get_opt("latency-clip")
local phase = "start"
local started = 0
local seeks = {}
for i = 1, 20 do seeks[i] = 5 + (i * 37) % 90 end
local index = 0
local function say(s) io.stdout:write(s .. "\n"); io.stdout:flush() end

local function next_seek()
    index = index + 1
    if index > #seeks then
        if phase == "paused" then
            phase = "playing"
            index = 0
            mp.set_property_bool("pause", false)
            mp.add_timeout(0.5, next_seek)
        else
            mp.command("quit")
        end
        return
    end
    started = mp.get_time()
    mp.commandv("seek", tostring(seeks[index]), "absolute-percent+exact")
end

mp.register_event("playback-restart", function()
    local ms = (mp.get_time() - started) * 1000
    if phase == "open" then
        say(string.format("open_ms=%.1f", ms))
        phase = "paused"
        mp.set_property_bool("pause", true)
        mp.add_timeout(0.5, next_seek)
    elseif phase == "paused" or phase == "playing" then
        say(string.format("seek_%s_ms=%.1f", phase, ms))
        mp.add_timeout(0.2, next_seek)
    end
end)

mp.observe_property("vo-configured", "bool", function(_, configured)
    if configured and phase == "start" then
        say("window")
        phase = "open"
        started = mp.get_time()
        mp.commandv("loadfile", clip)
    end
end)
