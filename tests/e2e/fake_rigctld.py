#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A rigctld that misbehaves, on a free port of the loopback: it writes its port to PORT_FILE and
serves each connection on a thread of its own until it is killed.

  garbage   answers every command with bytes that mean nothing
  refuses   answers every command with RPRT -1
  silent    reads every command and never answers
  late      passes each command to the real rigctld at REAL_PORT and its answer back 2 s late
  hangs-up  closes the connection at the first command
  deaf      accepts the connection and never reads from it

Usage: fake_rigctld.py KIND PORT_FILE [REAL_PORT]
"""
import socket
import sys
import threading
import time

kind, port_file = sys.argv[1], sys.argv[2]
real_port = int(sys.argv[3]) if len(sys.argv) > 3 else 0


def lines(client):
    pending = b""
    while True:
        data = client.recv(4096)
        if not data:
            return
        pending += data
        while b"\n" in pending:
            line, pending = pending.split(b"\n", 1)
            yield line


def serve(client):
    with client:
        if kind == "deaf":
            while True:
                time.sleep(1)
        if kind == "late":
            real = socket.create_connection(("127.0.0.1", real_port))
            with real:
                for line in lines(client):
                    real.sendall(line + b"\n")
                    real.settimeout(0.3)
                    answer = b""
                    try:
                        while True:
                            data = real.recv(4096)
                            if not data:
                                break
                            answer += data
                    except socket.timeout:
                        pass
                    time.sleep(2)
                    client.sendall(answer)
            return
        for line in lines(client):
            if kind == "hangs-up":
                return
            if kind == "garbage":
                client.sendall(b"\x7f\x01zzz ??\n")
            elif kind == "refuses":
                client.sendall(b"RPRT -1\n")


listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", 0))
listener.listen()
with open(port_file, "w") as out:
    out.write("%d\n" % listener.getsockname()[1])
while True:
    client, _ = listener.accept()
    threading.Thread(target=serve, args=(client,), daemon=True).start()
