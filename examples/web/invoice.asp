<%@ Language=VBScript %>
<% Option Explicit %>
<!-- #include file="money.inc" -->
<%
'@desc Shows one invoice of the Tally sample as a web page: its lines,
'      their amounts and the total.
'@param id The invoice number, from the query string: invoice.asp?id=42
'@param print When it is 1, the site menu is left out for printing
'@author Tally sample team
'@version 1.2
Dim invoiceId
invoiceId = CLng("0" & Request.QueryString("id"))

'@desc Writes one table row for a line of the invoice.
'@param item What was bought
'@param amount What it cost
'@since 1.1
'@usage Call it once per line, between the table tags.
'@example <code>WriteRow &quot;Paper&quot;, 14.97</code>
Public Sub WriteRow(item, amount)
    Response.Write "<tr><td>" & Server.HTMLEncode(item) & "</td><td align=right>"
    Response.Write FormatMoney(amount) & "</td></tr>" & vbCrLf
End Sub

'@desc Tells whether the page is shown for printing.
'@return True when the query string asks for the printable page
'@since 1.2
'@usage Decides whether the menu is written.
Private Function ForPrinting()
    ForPrinting = (Request.QueryString("print") = "1")
End Function

'@desc Adds the amounts of the invoice's lines up, for its last row.
'@param amounts The amounts, one per line
'@return Their sum
Function InvoiceTotal(amounts)
    Dim amount
    InvoiceTotal = 0
    For Each amount In amounts
        InvoiceTotal = InvoiceTotal + amount
    Next
End Function
%>
<html>
<head><title>Invoice <%= invoiceId %></title></head>
<body>
<% If Not ForPrinting() Then %>
<p><a href="default.asp">All invoices</a></p>
<% End If %>
<h1>Invoice <%= invoiceId %></h1>
<table>
<%
WriteRow "Paper", 14.97
WriteRow "Ink", 23.5
%>
<tr><th>Total</th><th align=right><%= FormatMoney(InvoiceTotal(Array(14.97, 23.5))) %></th></tr>
</table>
</body>
</html>
