package com.moonquail.bubble.desktop;

import com.moonquail.bubble.myTools;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.List;
import java.util.UUID;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The desktop's answers to the game: a stable device id in the data directory, analytics as JSON
 * lines there, charges answered after a delay from another thread (approved, declined, cancelled or
 * asked in a dialog), shares logged and answered, and a question before leaving.
 */
public final class DesktopSide {
    /** Milliseconds between a request and its answer (the property bubble.answerDelayMs changes it). */
    static final long ANSWER_DELAY_MS = Long.getLong("bubble.answerDelayMs", 1000);

    private static DesktopSide current = new DesktopSide(Paths.get(System.getProperty("java.io.tmpdir")), "decline");

    private final Path dataDir;
    private final String purchases;
    private final ScheduledExecutorService answers = Executors.newSingleThreadScheduledExecutor(r -> {
        Thread t = new Thread(r, "desktop-answers");
        t.setDaemon(true);
        return t;
    });
    private volatile String orderInFlight = "";
    private volatile String chargeText = "";

    private DesktopSide(Path dataDir, String purchases) {
        this.dataDir = dataDir;
        this.purchases = purchases;
    }

    public static DesktopSide start(String dataDir, String purchases) {
        current = new DesktopSide(Paths.get(dataDir), purchases);
        return current;
    }

    public static DesktopSide get() {
        return current;
    }

    /** What the phone's side tells the game at start: the channel's SDK (0: a test build). */
    void announce() {
        myTools.needWhichSDK(0);
    }

    void stop() {
        answers.shutdownNow();
    }

    public void log(String line) {
        System.err.println("java: " + line);
    }

    public synchronized String deviceId() {
        Path file = dataDir.resolve("device-id");
        try {
            if (Files.exists(file)) {
                String id = new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim();
                if (!id.isEmpty()) return id;
            }
            String id = "desktop-" + UUID.randomUUID().toString().replace("-", "");
            Files.write(file, (id + "\n").getBytes(StandardCharsets.UTF_8));
            return id;
        } catch (IOException e) {
            log("cannot keep the device id in " + file + ": " + e.getMessage());
            return "";
        }
    }

    public synchronized void analytics(String event, Object... args) {
        StringBuilder line = new StringBuilder();
        line.append("{\"time\":").append(System.currentTimeMillis() / 1000).append(",\"event\":").append(quote(event)).append(",\"args\":[");
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) line.append(',');
            Object a = args[i];
            if (a instanceof Number) line.append(a);
            else line.append(quote(String.valueOf(a)));
        }
        line.append("]}\n");
        append(dataDir.resolve("analytics.jsonl"), line.toString());
    }

    /** The charge request the game reports just before it asks for the charge. */
    public void chargeRequested(String orderId, String productCode, double price) {
        orderInFlight = orderId;
        chargeText = "购买 " + productCode + "，" + Math.round(price) + " 元？";
    }

    public void charge(int index) {
        final String order = orderInFlight;
        final int answer = purchaseAnswer();
        answers.schedule(() -> {
            recordOrder(order, answer == 1 ? 1 : 0);
            if (answer == 1) myTools.chongzhiPhoto("desktop", "desktop-" + order);
            orderInFlight = "";
            myTools.buyFinishOrder(order, answer);
        }, ANSWER_DELAY_MS, TimeUnit.MILLISECONDS);
    }

    /** 1 paid, 0 declined, 2 cancelled. */
    private int purchaseAnswer() {
        switch (purchases) {
            case "approve": return 1;
            case "decline": return 0;
            case "cancel": return 2;
            default: break;
        }
        int chosen = DesktopActivity.nativeAsk("支付", chargeText, new String[] {"支付", "拒绝", "取消"});
        if (chosen < 0) {
            log("purchase: no dialog to ask in; declined (--purchases approve answers yes)");
            return 0;
        }
        return chosen == 0 ? 1 : chosen == 1 ? 0 : 2;
    }

    public synchronized int orderState(String orderId) {
        int state = orderId.equals(orderInFlight) ? 2 : 0;
        try {
            Path file = dataDir.resolve("orders");
            if (!Files.exists(file)) return state;
            List<String> lines = Files.readAllLines(file, StandardCharsets.UTF_8);
            for (String line : lines) {
                int space = line.lastIndexOf(' ');
                if (space > 0 && line.substring(0, space).equals(orderId)) state = Integer.parseInt(line.substring(space + 1).trim());
            }
        } catch (IOException | NumberFormatException e) {
            log("cannot read the orders: " + e.getMessage());
        }
        return state;
    }

    private synchronized void recordOrder(String orderId, int state) {
        append(dataDir.resolve("orders"), orderId + " " + state + "\n");
    }

    public void share(String text, int target) {
        log("share (target " + target + "): " + text);
        answers.schedule(() -> myTools.shareOver(1), ANSWER_DELAY_MS / 2, TimeUnit.MILLISECONDS);
    }

    public void askToLeave() {
        if (DesktopActivity.nativeAsk("退出", "确定要退出游戏吗？", new String[] {"退出", "取消"}) == 0) DesktopActivity.nativeLeave();
    }

    private void append(Path file, String text) {
        try {
            Files.write(file, text.getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            log("cannot write " + file + ": " + e.getMessage());
        }
    }

    private static String quote(String s) {
        StringBuilder q = new StringBuilder("\"");
        for (char c : s.toCharArray()) {
            if (c == '"' || c == '\\') q.append('\\').append(c);
            else if (c < 0x20) q.append(String.format("\\u%04x", (int) c));
            else q.append(c);
        }
        return q.append('"').toString();
    }
}
