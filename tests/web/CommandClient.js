// The part that both browser protocols, the DevTools one and WebDriver BiDi, share whatever their
// transport: each command sent with an id of its own, its waiter kept until the reply with that
// id settles it, and every waiter still open failed at once when the browser exits, so that no
// test hangs on a reply that cannot come.
'use strict';

class CommandClient {
  // name heads the exit's messages; child is the browser's process.
  constructor(name, child) {
    this.name = name;
    this.nextId = 1;
    this.pending = new Map();
    this.exited = false;
    child.on('exit', () => {
      this.exited = true;
      for (const {reject} of this.pending.values()) reject(new Error(`${this.name} exited${this.exitDetail()}`));
      this.pending.clear();
    });
  }

  // What a subclass adds to the exit's messages, such as the browser's standard error.
  exitDetail() { return ''; }

  // Resolves with the reply's result; write(id) puts the command with that id on the wire.
  request(method, write) {
    if (this.exited) return Promise.reject(new Error(`${this.name} has exited${this.exitDetail()}`));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, {resolve, reject, method});
      write(id);
    });
  }

  // Settles the waiter of a reply, with failure(message, method) as the error's text where that
  // gives one; false for a message that is no reply, which the subclass reads as an event.
  settle(message, failure) {
    if (message.id === undefined) return false;
    const waiter = this.pending.get(message.id);
    if (!waiter) return true;
    this.pending.delete(message.id);
    const text = failure(message, waiter.method);
    if (text !== undefined) waiter.reject(new Error(text));
    else waiter.resolve(message.result);
    return true;
  }
}

module.exports = {CommandClient};
