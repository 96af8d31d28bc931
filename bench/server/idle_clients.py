#!/usr/bin/env python3
"""Opens N keep-alive connections to a server on 127.0.0.1, sends one request on each and
reads its answer, then leaves them all open and idle while a fresh client asks
user/me.php a few times. Prints the fresh client's times. Bounded: every phase has a
deadline, and only loopback is used.

usage: idle_clients.py PORT TOKEN [CONNECTIONS] [PHASE_SECONDS]
"""
import resource
import selectors
import socket
import statistics
import sys
import time

port = int(sys.argv[1])
token = sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
phase = float(sys.argv[4]) if len(sys.argv) > 4 else 30.0

soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
count = min(count, hard - 64)

request = ("GET /user/me.php HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer %s\r\n\r\n" % token).encode()

sel = selectors.DefaultSelector()


def pump(until_at_most, deadline):
    """Sends each connection's request and reads its answer until no more than
    until_at_most connections are still busy, or the deadline."""
    while len(sel.get_map()) > until_at_most and time.monotonic() < deadline:
        for key, ev in sel.select(timeout=0.1):
            st = key.data
            s2 = key.fileobj
            if ev & selectors.EVENT_WRITE and not st["sent"]:
                try:
                    s2.send(request)
                    st["sent"] = True
                    sel.modify(s2, selectors.EVENT_READ, st)
                except OSError:
                    sel.unregister(s2)
            elif ev & selectors.EVENT_READ:
                try:
                    chunk = s2.recv(65536)
                except OSError:
                    chunk = b""
                st["got"] += chunk
                if not chunk or (b"\r\n\r\n" in st["got"] and st["got"].endswith(b"}")):
                    sel.unregister(s2)


socks = []
start = time.monotonic()
deadline = start + phase
for i in range(count):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    s.connect_ex(("127.0.0.1", port))
    socks.append(s)
    sel.register(s, selectors.EVENT_WRITE, {"sent": False, "got": b""})
    # Keep the number of connections being set up bounded.
    pump(512, deadline)
    if time.monotonic() >= deadline:
        break
pump(0, deadline)
unanswered = len(sel.get_map())
opened = time.monotonic() - start
print("idle: %d connections opened and answered in %.1f s (%d unanswered)" % (len(socks) - unanswered, opened, unanswered))

# Now the fresh client, while every one of them stays open and idle.
times = []
for i in range(20):
    t0 = time.monotonic()
    try:
        c = socket.create_connection(("127.0.0.1", port), timeout=10)
        c.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        c.sendall(request)
        got = b""
        while not (b"\r\n\r\n" in got and got.endswith(b"}")):
            chunk = c.recv(65536)
            if not chunk:
                break
            got += chunk
        c.close()
        ok = got.startswith(b"HTTP/1.1 200")
    except OSError:
        ok = False
    times.append((time.monotonic() - t0) * 1000 if ok else float("inf"))
    time.sleep(0.05)
still_open = 0
for s in socks:
    try:
        s.setblocking(False)
        data = s.recv(1, socket.MSG_PEEK)
        still_open += 1 if data else 0
    except BlockingIOError:
        still_open += 1
    except OSError:
        pass
finite = [t for t in times if t != float("inf")]
print("fresh user/me.php with %d idle connections open: median %.2f ms, max %s, %d of %d answered"
      % (still_open, statistics.median(finite) if finite else float("nan"),
         ("%.2f ms" % max(finite)) if finite else "-", len(finite), len(times)))
for s in socks:
    s.close()
